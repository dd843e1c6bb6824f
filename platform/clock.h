#pragma once

#include <cstdint>

namespace zenlith {

// The two clocks the scene reads: the milliseconds since the system started
// (GetTickCount) and the calendar time in seconds (time). Both only seed the
// scene's random generator; no motion is timed.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual std::int64_t calendarTime() = 0;
};

}  // namespace zenlith
