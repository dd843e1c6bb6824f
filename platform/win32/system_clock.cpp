#include "platform/system_clock.h"

#include <windows.h>

#include <ctime>

namespace zenlith {

std::uint32_t SystemClock::tickCount() {
    return GetTickCount();
}

std::int64_t SystemClock::microseconds() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const std::int64_t ticks = now.QuadPart;
    return ticks / frequency * 1'000'000 + ticks % frequency * 1'000'000 / frequency;
}

std::int64_t SystemClock::calendarTime() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace zenlith
