#include "platform/system_clock.h"

#include <time.h>

namespace zenlith {

std::uint32_t SystemClock::tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Wraps every 49.7 days, like the Windows counter.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

std::int64_t SystemClock::microseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

std::int64_t SystemClock::calendarTime() {
    return static_cast<std::int64_t>(::time(nullptr));
}

}  // namespace zenlith
