#include "scene/star_steering.h"

namespace zenlith {

void StarSteering::reset() {
    frameCounter_ = 0;
    directions_.fill(0);
}

bool StarSteering::steeringStep(BigStarGroup* groups, int groupCount, SceneRandom& random,
                                Clock& clock) {
    if (++frameCounter_ <= kInterval) return false;
    frameCounter_ = 0;
    random.seed(static_cast<std::uint32_t>(clock.calendarTime()));
    for (int g = 0; g < groupCount; ++g) {
        directions_.fill(0);
        for (int& direction : directions_) {
            random.next();  // thrown away
            const float r = random.fraction();
            direction = r < 0.33f ? +1 : (r < 0.66f ? -1 : 0);
        }
        groups[g].steer(directions_[0], directions_[1], directions_[2]);
    }
    return true;
}

}  // namespace zenlith
