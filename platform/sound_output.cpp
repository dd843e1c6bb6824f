#include "platform/sound_output.h"

#include <algorithm>

namespace zenlith {

SoundError HeardWait::until(std::uint64_t written, std::uint32_t sampleRate) const {
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    const std::uint64_t rate = std::max<std::uint32_t>(sampleRate, 1);
    std::optional<std::uint64_t> played = position();
    if (!played) return SoundError::None;
    const auto left = [&] { return *played >= written ? 0 : written - *played; };
    const auto duration = [&](std::uint64_t frames) {
        return milliseconds(static_cast<milliseconds::rep>(frames * 1000 / rate + 1));
    };
    const auto tail = rate * static_cast<std::uint64_t>(kTail.count()) / 1000;
    Clock::time_point deadline = Clock::now() + duration(left()) + kMargin +
                                 (*played == 0 ? kStartAllowance : milliseconds(0));
    std::uint64_t before = *played;
    Clock::time_point moved = Clock::now();
    while (left() > 0) {
        const Clock::time_point now = Clock::now();
        if (*played != before) {
            before = *played;
            moved = now;
            deadline = std::max(deadline, now + duration(left()) + kMargin);
        }
        if (left() <= tail && now - moved >= kTail) break;
        // A device that does not keep up is not waited for any longer.
        if (now >= deadline) break;
        const milliseconds toDeadline = std::chrono::ceil<milliseconds>(deadline - now);
        if (!pause(std::min({duration(left()), kPoll, toDeadline}))) return SoundError::Interrupted;
        played = position();
        if (!played) break;
    }
    return SoundError::None;
}

}  // namespace zenlith
