#pragma once

#include "platform/clock.h"

namespace zenlith {

// The operating system's clocks.
class SystemClock final : public Clock {
  public:
    std::uint32_t tickCount() override;
    std::int64_t calendarTime() override;
};

}  // namespace zenlith
