#include "scene/trail_schedule.h"

#include <bit>

namespace zenlith {

int TrailSchedule::takeLowestFree() {
    for (int w = 0; w < kWords; ++w) {
        if (free_[w] == 0) continue;
        const int bit = std::countr_zero(free_[w]);
        free_[w] &= free_[w] - 1;
        return w * 64 + bit;
    }
    return -1;
}

void TrailSchedule::load(const Trail& trail) {
    now_ = 0;
    steps_ = {};
    free_ = {};
    showing_ = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const TrailParticle& particle = trail[slot];
        base_[slot] = particle;
        baseStep_[slot] = 0;
        placeKnown_[slot] = true;
        // What is left of its life: the steps until it is dead, and those
        // in which it still shows.
        TrailParticle future = particle;
        int left = 0;
        int shows = 0;
        while (future.alive()) {
            ageTrailParticle(future);
            ++left;
            if (future.alpha > 0.0f) ++shows;
        }
        Step& death = stepAt(left + 1);
        if (left == 0 || death.freed == kFreedAtOnce) {
            setFree(slot);
            continue;
        }
        death.slots[death.freed++] = static_cast<std::uint16_t>(slot);
        if (shows > 0) {
            ++showing_;
            ++stepAt(shows + 1).hidden;
        }
    }
}

int TrailSchedule::step(float size, float vx, float vy) {
    ++now_;
    Step& now = stepAt(now_);
    for (int i = 0; i < now.freed; ++i) setFree(now.slots[i]);
    now.freed = 0;
    showing_ -= now.hidden;
    now.hidden = 0;
    int draws = showing_;

    const TrailLife& life = kTrailLives[trailFadeClass(size)];
    Step& death = stepAt(now_ + life.steps + 1);
    int spawned = 0;
    for (; spawned < kSpawnBudget && death.freed < kFreedAtOnce; ++spawned) {
        const int slot = takeLowestFree();
        if (slot < 0) break;
        death.slots[death.freed++] = static_cast<std::uint16_t>(slot);
        TrailParticle& particle = base_[slot];
        particle.vx = -vx;
        particle.vy = -vy;
        particle.birthSize = size;
        particle.alpha = TrailParticle::kBirthAlpha;
        baseStep_[slot] = now_;
        placeKnown_[slot] = false;
    }
    // They show from the next step on.
    showing_ += spawned;
    stepAt(now_ + life.shown + 1).hidden += spawned;
    return draws + spawned * kSpawnDraws;
}

void TrailSchedule::store(Trail& trail, float x, float y) const {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (isFree(slot)) {
            trail[slot] = TrailParticle{};
            continue;
        }
        TrailParticle particle = base_[slot];
        if (!placeKnown_[slot]) {
            particle.x = x;
            particle.y = y;
        }
        for (std::int64_t s = baseStep_[slot]; s < now_ && particle.alive(); ++s) {
            ageTrailParticle(particle);
        }
        particle.shown = false;
        particle.twinkles = false;
        trail[slot] = particle;
    }
}

}  // namespace zenlith
