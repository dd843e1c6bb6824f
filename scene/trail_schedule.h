#pragma once

#include <array>
#include <cstdint>

#include "scene/trail_particle.h"

namespace zenlith {

// A big star's trail as times instead of points, for steps without drawing:
// which slots hold a particle, when each was born and when it will have
// faded. A step then costs a few operations instead of one for each of the
// 300 slots, and the slots fill as the trail's own steps fill them: a dead
// particle's slot is free from the next step, and each step's three new
// particles take the lowest free slots.
class TrailSchedule {
  public:
    static constexpr int kSlots = 300;
    static constexpr int kSpawnBudget = 3;
    // Random draws of a new particle: two for its place along x and y, one
    // for each of the two rim points it starts between.
    static constexpr int kSpawnDraws = 4;
    using Trail = std::array<TrailParticle, kSlots>;

    // The most steps a particle lives.
    static constexpr int longestLife() { return kTrailLives[kTrailFadeClasses - 1].steps; }

    // Takes over the trail as it stands.
    void load(const Trail& trail);
    // One step of the trail of a star of this size and velocity: frees the
    // slots whose particles died, gives the lowest free ones new particles.
    // Returns the random draws the trail's own step makes.
    int step(float size, float vx, float vy);
    // The trail as the steps have left it: every particle faded and slowed
    // as its own steps would have. Where a particle born in these steps
    // is, is not known: it stands at (x, y).
    void store(Trail& trail, float x, float y) const;

  private:
    // What happens to the trail at one step to come: the slots that are free
    // from then on, and how many particles no longer show.
    static constexpr int kHorizon = 128;  // a power of two
    static_assert(kHorizon > kTrailLives[kTrailFadeClasses - 1].steps + 1);
    // Particles of one birth step die together: at most a spawn budget of
    // each fade class at any one step.
    static constexpr int kFreedAtOnce = kSpawnBudget * kTrailFadeClasses + 1;
    struct Step {
        int freed = 0;
        std::array<std::uint16_t, kFreedAtOnce> slots{};
        int hidden = 0;
    };
    static constexpr int kWords = (kSlots + 63) / 64;

    Step& stepAt(std::int64_t step) {
        return steps_[static_cast<std::uint64_t>(step) & (kHorizon - 1)];
    }
    void setFree(int slot) { free_[slot / 64] |= std::uint64_t{1} << (slot % 64); }
    bool isFree(int slot) const { return (free_[slot / 64] >> (slot % 64) & 1u) != 0; }
    int takeLowestFree();

    std::array<Step, kHorizon> steps_{};
    std::array<std::uint64_t, kWords> free_{};
    int showing_ = 0;
    // Each slot's particle as it was at baseStep_: at its birth, or as it
    // was taken over.
    Trail base_{};
    std::array<std::int64_t, kSlots> baseStep_{};
    std::array<bool, kSlots> placeKnown_{};
    std::int64_t now_ = 0;
};

}  // namespace zenlith
