#pragma once

#include <array>

#include "scene/bounded_random.h"
#include "scene/scene_random.h"
#include "scene/trail_particle.h"
#include "scene/trail_schedule.h"
#include "scene/vertex_types.h"

namespace zenlith {

// A textured glow disc that glides, pulses, grows and shrinks, bounces back
// past the screen edges and sheds fading trail particles.
class BigStarGroup {
  public:
    static constexpr int kVertices = 42;
    static constexpr int kTrailSlots = TrailSchedule::kSlots;
    static constexpr int kSpawnBudget = TrailSchedule::kSpawnBudget;
    static constexpr float kMaxSpeed = 1.2f;

    void initGroup(float radius, float x, float y, float size, int textureIndex, int trailsOn);
    void setVelocity(float vx, float vy, float vsize);
    // One step: pulses, runs the trail, then bounces and moves. The disc is
    // drawn where the step found it; the vertices the move leaves are the
    // ones the next step draws and spawns from. The disc's radius is a whole
    // number of pixels, of which there are pixelsPerUnit to a unit.
    void step(float screenWidth, float screenHeight, float pixelsPerUnit, SceneRandom& random,
              BoundedRandom& pulseRandom);
    // Draws the trail, as points of pointSize pixels, and the disc with the
    // given texture name.
    void draw(unsigned texture, float pointSize) const;
    // Moves the star and its trail to the same fraction of a screen this
    // much wider.
    void stretchWidth(float factor);
    // One steering nudge per axis: -1, 0 or +1.
    void steer(int dx, int dy, int dsize);

    // Steps without drawing, to reach a late step quickly: the same pulse,
    // motion and trail slots as step(), with the trail kept by a schedule.
    // Between the start and the finish only such steps and steering may
    // come; after the finish the particles born in them are not where
    // they would be (they stand at the star's centre) until they fade.
    void startSkipping(TrailSchedule& schedule) const;
    // Returns the random draws the step would have made.
    int skipStep(float screenWidth, float screenHeight, BoundedRandom& pulseRandom,
                 TrailSchedule& schedule);
    void finishSkipping(const TrailSchedule& schedule, float pixelsPerUnit);

    // Texture slot (8 to 11) of a star texture index.
    static int textureSlot(int textureIndex);

    float x() const { return x_; }
    float y() const { return y_; }
    float size() const { return size_; }
    float radius() const { return radius_; }
    float vx() const { return vx_; }
    float vy() const { return vy_; }
    float vsize() const { return vsize_; }
    float pulse() const { return pulse_; }
    float pulseDepth() const { return pulseDepth_; }
    bool pulseRising() const { return pulseRising_ != 0; }
    int textureIndex() const { return textureIndex_; }
    bool trailsOn() const { return trailsOn_ != 0; }
    const Vertex2& vertex(int i) const { return vertices_[i]; }
    // Where the last step drew the disc.
    const Vertex2& drawnVertex(int i) const { return drawnVertices_[i]; }
    const Vertex2& shapePoint(int i) const { return shape_[i]; }
    const Vertex2& texCoord(int i) const { return texCoords_[i]; }
    const Rgba& colour(int i) const { return colours_[i]; }
    const TrailParticle& trailSlot(int slot) const { return trail_[slot]; }
    int liveParticleCount() const;

  private:
    void pulseStep(BoundedRandom& pulseRandom);
    void bounceAndMove(float screenWidth, float screenHeight);
    void placeVertices(float pixelsPerUnit);
    void runTrail(SceneRandom& random);
    void spawnParticle(TrailParticle& particle, SceneRandom& random) const;

    std::array<Vertex2, kVertices> vertices_{};
    std::array<Vertex2, kVertices> drawnVertices_{};
    std::array<Vertex2, kVertices> shape_{};
    std::array<Vertex2, kVertices> texCoords_{};
    std::array<Rgba, kVertices> colours_{};
    // Particles live in the group's own slots: a dead or never-used slot is
    // one with alpha 0, so a step never allocates.
    std::array<TrailParticle, kTrailSlots> trail_{};
    float pulseDepth_ = 0.0f;
    float pulse_ = 100.0f;
    int pulseRising_ = 0;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float size_ = 100.0f;
    int textureIndex_ = 1;
    float radius_ = 60.0f;
    float vx_ = 0.0f;
    float vy_ = 0.0f;
    float vsize_ = 0.0f;
    int trailsOn_ = 0;
};

}  // namespace zenlith
