#pragma once

#include <array>

namespace zenlith {

// One particle of a big star's trail. A particle whose alpha is 0.001 or less
// is dead; its slot is free for a new one.
struct TrailParticle {
    static constexpr float kBirthAlpha = 0.8f;
    static constexpr float kDeadAlpha = 0.001f;

    float vx = 0.0f;
    float vy = 0.0f;
    float birthSize = 0.0f;
    float alpha = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    // What the last step decided for the picture: whether the particle
    // shows, and whether it twinkles brighter.
    bool shown = false;
    bool twinkles = false;

    constexpr bool alive() const { return alpha > kDeadAlpha; }
};

// How fast a particle fades: the smaller the star that shed it, the faster.
// The classes, from the smallest star's: below 20, 35, 60, 100, and above.
constexpr int kTrailFadeClasses = 5;
constexpr std::array<float, kTrailFadeClasses> kTrailFades = {0.07f, 0.06f, 0.05f, 0.03f, 0.01f};

constexpr int trailFadeClass(float birthSize) {
    if (birthSize < 20.0f) return 0;
    if (birthSize < 35.0f) return 1;
    if (birthSize < 60.0f) return 2;
    if (birthSize < 100.0f) return 3;
    return 4;
}

// Slows a trail particle by 0.05 per step; it may pass through zero.
constexpr float trailSlowDown(float v) {
    if (v > 0.0f) return v - 0.05f;
    if (v < 0.0f) return v + 0.05f;
    return v;
}

// One step of a live particle: it moves, fades and slows.
constexpr void ageTrailParticle(TrailParticle& particle) {
    particle.x += particle.vx;
    particle.y += particle.vy;
    particle.alpha -= kTrailFades[trailFadeClass(particle.birthSize)];
    particle.vx = trailSlowDown(particle.vx);
    particle.vy = trailSlowDown(particle.vy);
}

// A particle's life in a fade class: the steps that fade it until it is
// dead, and the steps in which it still shows.
struct TrailLife {
    int steps = 0;
    int shown = 0;
};

constexpr TrailLife trailLife(int fadeClass) {
    TrailLife life;
    TrailParticle particle;
    particle.alpha = TrailParticle::kBirthAlpha;
    while (particle.alive()) {
        particle.alpha -= kTrailFades[fadeClass];
        ++life.steps;
        if (particle.alpha > 0.0f) ++life.shown;
    }
    return life;
}

constexpr std::array<TrailLife, kTrailFadeClasses> kTrailLives = {
    trailLife(0), trailLife(1), trailLife(2), trailLife(3), trailLife(4)};

}  // namespace zenlith
