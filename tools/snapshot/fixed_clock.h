#pragma once

#include "platform/clock.h"

namespace zenlith {

// A clock that says what it is told: the snapshot's seed and calendar time.
class FixedClock final : public Clock {
  public:
    FixedClock(std::uint32_t ticks, std::int64_t seconds) : ticks_(ticks), seconds_(seconds) {}
    std::uint32_t tickCount() override { return ticks_; }
    std::int64_t calendarTime() override { return seconds_; }
    void setSeconds(std::int64_t seconds) { seconds_ = seconds; }

  private:
    std::uint32_t ticks_;
    std::int64_t seconds_;
};

}  // namespace zenlith
