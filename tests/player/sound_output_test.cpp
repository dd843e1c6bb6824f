// How a stream's drain waits for its sound to be heard, against devices that
// play, stall, start late, rest short of the end or cannot tell.
#include "platform/sound_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace zenlith {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint32_t kRate = 10000;  // frames a second

// A device that starts playing `startMs` after the wait begins and plays in
// real time up to `restsAt` frames.
struct Device {
    unsigned startMs = 0;
    std::uint64_t restsAt = ~std::uint64_t{0};
    bool knowsPosition = true;
    Clock::time_point begin = Clock::now();

    std::optional<std::uint64_t> position() const {
        if (!knowsPosition) return std::nullopt;
        const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - begin).count() -
                        static_cast<long long>(startMs);
        const std::uint64_t played = ms <= 0 ? 0 : static_cast<std::uint64_t>(ms) * kRate / 1000;
        return std::min(played, restsAt);
    }
};

double waitFor(const Device& device, std::uint64_t written, SoundError expected) {
    const HeardWait wait{[&] { return device.position(); },
                         [](milliseconds pause) {
                             std::this_thread::sleep_for(pause);
                             return true;
                         }};
    const auto start = Clock::now();
    EXPECT_EQ(wait.until(written, kRate), expected);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(HeardWaitTest, WaitsForTheSoundAndNoLongerThanTheDeviceKeepsUp) {
    const struct {
        const char* device;
        Device setup;
        std::uint64_t written;
        double atLeastMs;  // the wait may take longer on a loaded machine, never less
        double atMostMs;
    } cases[] = {
        // 300 ms of sound, heard to the end.
        {"playing", {}, 3000, 300, 10000},
        // Its start takes 800 ms: more than the sound and the margin.
        {"slow to start", {800}, 1000, 900, 10000},
        // It stops after 100 ms: the rest is given its time and the margin.
        {"stalled", {0, 1000}, 3000, 700, 10000},
        // It rests 10 frames (1 ms) short of the end: as good as heard.
        {"resting at the end", {0, 2990}, 3000, 299, 700},
        // Nothing to wait for, and a device that cannot tell.
        {"nothing written", {}, 0, 0, 100},
        {"no position", {0, 0, false}, 3000, 0, 100},
    };
    for (const auto& c : cases) {
        Device device = c.setup;
        device.begin = Clock::now();
        const double ms = waitFor(device, c.written, SoundError::None);
        EXPECT_GE(ms, c.atLeastMs) << c.device;
        EXPECT_LT(ms, c.atMostMs) << c.device;
        if (c.setup.knowsPosition && c.setup.restsAt >= c.written) {
            EXPECT_GE(device.position(), c.written) << c.device;
        }
    }
}

TEST(HeardWaitTest, AnInterruptEndsTheWaitAtOnce) {
    const Device device{0, 0};  // never plays
    int pauses = 0;
    const HeardWait wait{[&] { return device.position(); },
                         [&](milliseconds) { return ++pauses < 3; }};
    EXPECT_EQ(wait.until(100000, kRate), SoundError::Interrupted);
    EXPECT_EQ(pauses, 3);
}

}  // namespace
}  // namespace zenlith
