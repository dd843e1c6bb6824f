#include "scene/big_star_group.h"

#include <GL/gl.h>

#include "scene/texture_set.h"

namespace zenlith {

namespace {

// The disc's rim from (1, 0) anticlockwise to (0, 1); the rest of the circle
// mirrors it.
constexpr Vertex2 kQuarterRim[12] = {
    {0.0f, 0.0f}, {1.0f, 0.0f},   {0.97f, 0.243f}, {0.9f, 0.436f}, {0.8f, 0.6f},  {0.7f, 0.714f},
    {0.6f, 0.8f}, {0.5f, 0.866f}, {0.4f, 0.917f},  {0.3f, 0.954f}, {0.2f, 0.98f}, {0.0f, 1.0f},
};

// Lays the points out as a triangle fan: point 0 is the centre, 1 to 40 run anticlockwise round
// the rim, and 41 repeats point 1 to close the circle.
constexpr std::array<Vertex2, BigStarGroup::kVertices> makeShape() {
    std::array<Vertex2, BigStarGroup::kVertices> shape{};
    for (int i = 0; i <= 11; ++i) shape[i] = kQuarterRim[i];
    // Points 12 to 21 mirror points 10 down to 1 in x.
    for (int i = 12; i <= 21; ++i) shape[i] = {-shape[22 - i].x, shape[22 - i].y};
    // Points 22 to 40 mirror points 20 down to 2 in y.
    for (int i = 22; i <= 40; ++i) shape[i] = {shape[42 - i].x, -shape[42 - i].y};
    shape[41] = {1.0f, 0.0f};
    return shape;
}

constexpr std::array<Vertex2, BigStarGroup::kVertices> kShape = makeShape();

}  // namespace

int BigStarGroup::textureSlot(int textureIndex) {
    // Textures 1 to 4 lie after the backgrounds; any other index is the last.
    const int stars = static_cast<int>(TextureSet::kStarTextures.size());
    const int index = textureIndex >= 1 && textureIndex <= stars ? textureIndex : stars;
    return TextureSet::kFirstStarSlot + index - 1;
}

void BigStarGroup::initGroup(float radius, float x, float y, float size, int textureIndex,
                             int trailsOn) {
    pulse_ = 100.0f;
    pulseRising_ = 0;
    pulseDepth_ = 0.0f;
    vx_ = vy_ = vsize_ = 0.0f;
    radius_ = radius;
    x_ = x;
    y_ = y;
    size_ = size;
    textureIndex_ = textureIndex;
    trailsOn_ = trailsOn;
    shape_ = kShape;
    // The unit circle is mapped onto the texture square: x = 0.97 gives 124 + 128 = 252, and 252 /
    // 256 is about 0.984.
    for (int i = 0; i < kVertices; ++i) {
        // Truncation toward zero, as the texture layout expects.
        texCoords_[i].x = static_cast<float>(static_cast<int>(128.0f * shape_[i].x) + 128) / 256.0f;
        texCoords_[i].y = static_cast<float>(static_cast<int>(128.0f * shape_[i].y) + 128) / 256.0f;
        vertices_[i] = {x_ + radius_ * shape_[i].x, y_ + radius_ * shape_[i].y};
        colours_[i] = {1.0f, 1.0f, 1.0f, 0.0f};
    }
    drawnVertices_ = vertices_;
    // An opaque centre inside a rim of alpha 0 lets colour interpolation fade the disc outwards;
    // later steps change only this one alpha.
    colours_[0].a = 1.0f;
    trail_.fill(TrailParticle{});
}

void BigStarGroup::setVelocity(float vx, float vy, float vsize) {
    vx_ = vx;
    vy_ = vy;
    vsize_ = vsize;
}

int BigStarGroup::liveParticleCount() const {
    int count = 0;
    for (const TrailParticle& particle : trail_) count += particle.alive() ? 1 : 0;
    return count;
}

void BigStarGroup::spawnParticle(TrailParticle& particle, SceneRandom& random) const {
    const float r1 = random.fraction();
    const float r2 = random.fraction();
    const auto i = static_cast<int>(39.0f * random.fraction());
    const auto j = static_cast<int>(39.0f * random.fraction());
    const float h1 = 0.18f * r1;
    const float h2 = 0.18f * r2;
    particle.x = vertices_[i].x * (0.18f - h1) + (h1 + 0.82f) * x_;
    particle.y = vertices_[j].y * (0.18f - h2) + (h2 + 0.82f) * y_;
    particle.alpha = TrailParticle::kBirthAlpha;
    particle.vx = -vx_;
    particle.vy = -vy_;
    particle.birthSize = size_;
}

void BigStarGroup::runTrail(SceneRandom& random) {
    int budget = kSpawnBudget;
    for (TrailParticle& particle : trail_) {
        particle.shown = false;
        if (particle.alive()) {
            ageTrailParticle(particle);
            if (particle.alpha > 0.0f) {
                particle.shown = true;
                // A rare twinkle brightens the point without changing its fade.
                particle.twinkles = random.fraction() < 0.05f;
            }
        } else if (budget > 0) {
            // A new particle shows from the next step on.
            spawnParticle(particle, random);
            --budget;
        }
    }
}

void BigStarGroup::pulseStep(BoundedRandom& pulseRandom) {
    if (pulse_ > 99.0f) {
        pulseDepth_ = static_cast<float>(pulseRandom.next(15));
        pulseRising_ = 0;
    }
    if (100.0f - pulseDepth_ > pulse_) pulseRising_ = 1;
    pulse_ += pulseRising_ != 0 ? 1.0f : -1.0f;
    colours_[0].a = pulse_ * 0.01f;
}

void BigStarGroup::bounceAndMove(float screenWidth, float screenHeight) {
    // Bounce on the values before this step's move. Past a limit the star
    // turns back only while it is heading out: one that a nudge slowed
    // before it came back keeps heading in, instead of turning out again on
    // every other step and wandering off.
    if ((size_ < 5.0f && vsize_ < 0.0f) || (size_ > 200.0f && vsize_ > 0.0f)) vsize_ = -vsize_;
    if ((x_ > screenWidth + 100.0f && vx_ > 0.0f) || (x_ < -100.0f && vx_ < 0.0f)) vx_ = -vx_;
    if ((y_ > screenHeight + 100.0f && vy_ > 0.0f) || (y_ < -100.0f && vy_ < 0.0f)) vy_ = -vy_;
    x_ += vx_;
    y_ += vy_;
    size_ += vsize_;
}

void BigStarGroup::placeVertices(float pixelsPerUnit) {
    const float r = static_cast<float>(static_cast<int>(size_ * 0.01f * radius_ * pixelsPerUnit)) /
                    pixelsPerUnit;
    for (int i = 0; i < kVertices; ++i) {
        vertices_[i] = {x_ + r * shape_[i].x, y_ + r * shape_[i].y};
    }
}

void BigStarGroup::step(float screenWidth, float screenHeight, float pixelsPerUnit,
                        SceneRandom& random, BoundedRandom& pulseRandom) {
    pulseStep(pulseRandom);
    if (trailsOn_ != 0) runTrail(random);
    drawnVertices_ = vertices_;
    bounceAndMove(screenWidth, screenHeight);
    placeVertices(pixelsPerUnit);
}

void BigStarGroup::startSkipping(TrailSchedule& schedule) const {
    if (trailsOn_ != 0) schedule.load(trail_);
}

int BigStarGroup::skipStep(float screenWidth, float screenHeight, BoundedRandom& pulseRandom,
                           TrailSchedule& schedule) {
    pulseStep(pulseRandom);
    const int draws = trailsOn_ != 0 ? schedule.step(size_, vx_, vy_) : 0;
    bounceAndMove(screenWidth, screenHeight);
    return draws;
}

void BigStarGroup::finishSkipping(const TrailSchedule& schedule, float pixelsPerUnit) {
    if (trailsOn_ != 0) schedule.store(trail_, x_, y_);
    placeVertices(pixelsPerUnit);
    drawnVertices_ = vertices_;
}

void BigStarGroup::draw(unsigned texture, float pointSize) const {
    if (trailsOn_ != 0) {
        glPointSize(pointSize);
        glBegin(GL_POINTS);
        for (const TrailParticle& particle : trail_) {
            if (!particle.shown) continue;
            glColor4f(1.0f, 1.0f, 1.0f,
                      particle.twinkles ? particle.alpha + 0.25f : particle.alpha);
            glVertex2f(particle.x, particle.y);
        }
        glEnd();
    }

    // The vertex and colour arrays are enabled by the small-star pass.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // OpenGL keeps only these addresses until glDrawArrays reads them, so the arrays must stay in
    // place up to that call.
    glVertexPointer(2, GL_FLOAT, 0, drawnVertices_.data());
    glColorPointer(4, GL_FLOAT, 0, colours_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords_.data());
    glDrawArrays(GL_TRIANGLE_FAN, 0, kVertices);
    // Texturing goes off again so that the next star's trail points are drawn plain.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// The disc is shifted, not scaled, so it stays round: a factor of 1.5 takes a star from x 200 to
// 300 and moves all its vertices by 100. Trail particles are single points, so their x is scaled
// directly.
void BigStarGroup::stretchWidth(float factor) {
    const float shift = x_ * (factor - 1.0f);
    x_ += shift;
    for (Vertex2& v : vertices_) v.x += shift;
    for (Vertex2& v : drawnVertices_) v.x += shift;
    for (TrailParticle& particle : trail_) particle.x *= factor;
}

void BigStarGroup::steer(int dx, int dy, int dsize) {
    // The float velocities are compared with double limits and stepped in
    // double: from rest the speed stops at 1.2 after six steps, the growth
    // at 0.44 after eleven.
    const auto nudge = [](float& v, int direction, double limit, double step) {
        // The limit blocks only more speed in the same direction; a nudge the other way still
        // works beyond it.
        if (v > -limit && direction == -1) v = static_cast<float>(v - step);
        if (v < limit && direction == +1) v = static_cast<float>(v + step);
    };
    nudge(vx_, dx, 1.2, 0.2);
    nudge(vy_, dy, 1.2, 0.2);
    nudge(vsize_, dsize, 0.4, 0.04);
}

}  // namespace zenlith
