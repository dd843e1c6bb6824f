#pragma once

#include <cstdint>

namespace zenlith {

// A steady clock in microseconds that paces the frames: it never goes back
// and does not follow changes of the calendar time.
class FrameClock {
  public:
    virtual ~FrameClock() = default;
    virtual std::int64_t microseconds() = 0;
};

}  // namespace zenlith
