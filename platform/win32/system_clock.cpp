#include "platform/system_clock.h"

#include <windows.h>

#include <ctime>

namespace zenlith {

std::uint32_t SystemClock::tickCount() {
    return GetTickCount();
}

std::int64_t SystemClock::calendarTime() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace zenlith
