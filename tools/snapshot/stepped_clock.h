#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "scene/scene.h"

namespace zenlith {

// The clocks of a run at a steady rate of steps: a fixed tick count at
// set-up, and a calendar time that starts at firstSecond and goes on one
// second every stepsPerSecond steps of the scene it follows.
class SteppedClock final : public Clock {
  public:
    SteppedClock(std::uint32_t ticks, std::int64_t firstSecond, std::int64_t stepsPerSecond)
        : ticks_(ticks), firstSecond_(firstSecond), stepsPerSecond_(stepsPerSecond) {}

    void follow(const Scene& scene) { scene_ = &scene; }

    std::uint32_t tickCount() override { return ticks_; }
    // The scene asks during a step, after counting it: step n is in second
    // (n - 1) / stepsPerSecond.
    std::int64_t calendarTime() override {
        const std::int64_t steps = scene_ != nullptr ? scene_->stepCount() : 0;
        return firstSecond_ + (steps > 0 ? (steps - 1) / stepsPerSecond_ : 0);
    }

  private:
    std::uint32_t ticks_;
    std::int64_t firstSecond_;
    std::int64_t stepsPerSecond_;
    const Scene* scene_ = nullptr;
};

}  // namespace zenlith
