#pragma once

#include <array>

#include "platform/clock.h"
#include "scene/big_star_group.h"
#include "scene/scene_random.h"

namespace zenlith {

// Random nudges for the big stars on every 21st step, seeded from the
// calendar second: two steerings within the same second repeat each other.
class StarSteering {
  public:
    static constexpr int kInterval = 20;

    void reset();
    // One step of steering for the first groupCount groups; true when it
    // steered them, which seeds the random generator afresh.
    bool steeringStep(BigStarGroup* groups, int groupCount, SceneRandom& random, Clock& clock);

    // The steps until the next steering: it comes in the last of them.
    int stepsToSteering() const { return kInterval + 1 - frameCounter_; }
    // Counts steps that do not reach the next steering.
    void countSteps(int steps) { frameCounter_ += steps; }

    int frameCounter() const { return frameCounter_; }
    // The last directions chosen, for x, y and size.
    const std::array<int, 3>& directions() const { return directions_; }

  private:
    int frameCounter_ = 0;
    std::array<int, 3> directions_{};
};

}  // namespace zenlith
