#pragma once

#include <cstdint>

namespace zenlith {

// The system's two clocks: the milliseconds since the system started
// (GetTickCount) and the calendar time in seconds (time). The scene only
// seeds its random generator and its steering from them, so no motion is
// timed by them (FrameClock paces the steps); the saver window measures the
// password delay in ticks.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual std::int64_t calendarTime() = 0;
};

}  // namespace zenlith
