#include "shell/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

namespace zenlith {
namespace {

class FakeFrameClock final : public FrameClock {
  public:
    std::int64_t microseconds() override { return now; }
    std::int64_t now = 7'000'123;
};

// How a display presents a frame: the swap returns at the next retrace of a
// display at refreshHz, or at once when it does not wait (refreshHz 0).
struct Display {
    const char* name;
    int refreshHz;
    std::int64_t drawMicroseconds;  // the frame's own work before the swap
    std::int64_t oversleep;         // how much later than asked a wait ends
    friend std::ostream& operator<<(std::ostream& out, const Display& d) { return out << d.name; }
};

struct Figures {
    std::int64_t steps = 0;
    std::int64_t frames = 0;
    int fewestSteps = 1 << 30;  // in one drawn frame after the first
    int mostSteps = 0;
};

// The saver's loop for the given time on a fake clock: steps, a draw, a swap
// that waits as the display does, and waits while no step is due.
Figures run(FakeFrameClock& clock, FramePacer& pacer, const Display& display,
            std::int64_t microseconds) {
    Figures figures;
    const std::int64_t end = clock.now + microseconds;
    while (clock.now < end) {
        const int steps = pacer.stepsDue();
        if (steps == 0) {
            const std::int64_t wait = pacer.microsecondsToNextFrame();
            EXPECT_GT(wait, 0);
            clock.now += wait + display.oversleep;
            continue;
        }
        figures.steps += steps;
        if (figures.frames++ > 0) {
            figures.fewestSteps = std::min(figures.fewestSteps, steps);
            figures.mostSteps = std::max(figures.mostSteps, steps);
        }
        clock.now += display.drawMicroseconds;
        if (display.refreshHz > 0) {
            const std::int64_t period = 1'000'000 / display.refreshHz;
            clock.now = (clock.now / period + 1) * period;
        }
    }
    return figures;
}

class FramePacerOnDisplays : public ::testing::TestWithParam<Display> {};

TEST_P(FramePacerOnDisplays, SixtyStepsASecondAndAtMostSixtyFrames) {
    const Display& display = GetParam();
    FakeFrameClock clock;
    FramePacer pacer(clock);
    constexpr std::int64_t kTenSeconds = 10'000'000;
    const Figures figures = run(clock, pacer, display, kTenSeconds);
    // The motion keeps time whatever the display does.
    EXPECT_NEAR(static_cast<double>(figures.steps), 600.0, 2.0);
    EXPECT_LE(figures.frames, 601);
    if (display.refreshHz == 30) {
        // Two steps a frame (the first frames may differ by where in the
        // display's period the run started).
        EXPECT_NEAR(static_cast<double>(figures.frames), 300.0, 2.0);
        EXPECT_GE(figures.fewestSteps, 1);
        EXPECT_EQ(figures.mostSteps, 2);
    } else {
        // One step a frame, a frame for every step.
        EXPECT_GE(figures.frames, 595);
        EXPECT_EQ(figures.fewestSteps, 1);
        EXPECT_LE(figures.mostSteps, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, FramePacerOnDisplays,
                         ::testing::Values(Display{"retrace at 30 Hz", 30, 4000, 0},
                                           Display{"retrace at 60 Hz", 60, 4000, 0},
                                           Display{"retrace at 144 Hz", 144, 2500, 0},
                                           Display{"no retrace", 0, 3000, 0},
                                           Display{"no retrace, waits end late", 0, 3000, 1500},
                                           Display{"no retrace, heavy frames", 0, 15000, 0}),
                         [](const ::testing::TestParamInfo<Display>& param) {
                             std::string name;
                             for (const char c : std::string(param.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

struct Interval {
    std::int64_t microseconds;  // XScreenSaver's -delay
    double frames;              // in ten seconds
    int mostSteps;
};

class FramePacerWithAnInterval : public ::testing::TestWithParam<Interval> {};

// Fewer frames, the same motion: each frame carries the steps due by then.
TEST_P(FramePacerWithAnInterval, FewerFramesTheSameSteps) {
    const Interval& interval = GetParam();
    for (const Display& display :
         {Display{"no retrace", 0, 3000, 0}, Display{"retrace at 60 Hz", 60, 4000, 0},
          Display{"no retrace, waits end late", 0, 3000, 1500}}) {
        SCOPED_TRACE(display.name);
        FakeFrameClock clock;
        FramePacer pacer(clock, interval.microseconds);
        const Figures figures = run(clock, pacer, display, 10'000'000);
        // By the end, up to a frame's steps may not have come due yet.
        EXPECT_NEAR(static_cast<double>(figures.steps), 600.0, interval.mostSteps);
        EXPECT_NEAR(static_cast<double>(figures.frames), interval.frames, interval.frames * 0.1);
        EXPECT_LE(figures.mostSteps, interval.mostSteps);
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, FramePacerWithAnInterval,
                         ::testing::Values(Interval{0, 600, 2}, Interval{16667, 600, 2},
                                           Interval{33333, 300, 3}, Interval{100000, 100, 7}));

TEST(FramePacer, AFrameWaitsForItsIntervalEvenWithStepsDue) {
    FakeFrameClock clock;
    FramePacer pacer(clock, 50'000);
    EXPECT_EQ(pacer.stepsDue(), 1);
    clock.now += 20'000;  // one step due, the interval not passed
    EXPECT_EQ(pacer.stepsDue(), 0);
    EXPECT_EQ(pacer.microsecondsToNextFrame(), 30'000);
    clock.now += 30'000;  // three steps due by now
    EXPECT_EQ(pacer.stepsDue(), 3);
    EXPECT_EQ(pacer.microsecondsToNextFrame(), 50'000);
}

TEST(FramePacer, TheFirstStepIsDueAtOnce) {
    FakeFrameClock clock;
    FramePacer pacer(clock);
    EXPECT_EQ(pacer.microsecondsToNextFrame(), 0);
    EXPECT_EQ(pacer.stepsDue(), 1);
    EXPECT_EQ(pacer.stepsDue(), 0);
    // The second one 1/60 s later, not a microsecond early.
    EXPECT_EQ(pacer.microsecondsToNextFrame(), 16667);
    clock.now += 16666;
    EXPECT_EQ(pacer.stepsDue(), 0);
    EXPECT_EQ(pacer.microsecondsToNextFrame(), 1);
    clock.now += 1;
    EXPECT_EQ(pacer.stepsDue(), 1);
}

TEST(FramePacer, ALongStallIsNotCaughtUp) {
    FakeFrameClock clock;
    FramePacer pacer(clock);
    EXPECT_EQ(pacer.stepsDue(), 1);
    clock.now += 5'000'000;  // five seconds without a frame
    EXPECT_EQ(pacer.stepsDue(), FramePacer::kMaxStepsPerFrame);
    // From there on the steps come at their rate again, not in a burst.
    EXPECT_EQ(pacer.stepsDue(), 0);
    const Figures figures = run(clock, pacer, Display{"after the stall", 60, 4000, 0}, 1'000'000);
    EXPECT_NEAR(static_cast<double>(figures.steps), 60.0, 1.0);
    EXPECT_LE(figures.mostSteps, 2);
}

}  // namespace
}  // namespace zenlith
