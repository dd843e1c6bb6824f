/*
 * One stateless object answers for both clock interfaces, so it can be handed to users of either.
 */
#pragma once

#include "platform/clock.h"
#include "platform/frame_clock.h"

namespace zenlith {

// The operating system's clocks.
class SystemClock final : public Clock, public FrameClock {
  public:
    std::uint32_t tickCount() override;
    std::int64_t calendarTime() override;
    std::int64_t microseconds() override;
};

}  // namespace zenlith
