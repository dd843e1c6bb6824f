#include "shell/frame_pacer.h"

namespace zenlith {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

}  // namespace

FramePacer::FramePacer(FrameClock& clock) : clock_(clock), start_(clock.microseconds()) {}

std::int64_t FramePacer::dueTime(std::int64_t n) const {
    // Rounded up, so that a step is never taken before its time.
    return start_ + (n * kMicrosecondsPerSecond + kStepsPerSecond - 1) / kStepsPerSecond;
}

int FramePacer::stepsDue() {
    const std::int64_t elapsed = clock_.microseconds() - start_;
    if (elapsed < 0) return 0;
    // Steps 0 to elapsed * 60 / 10^6 are due by now; integers keep the
    // long-run rate exact.
    const std::int64_t due = elapsed * kStepsPerSecond / kMicrosecondsPerSecond + 1;
    const std::int64_t steps = due - stepsTaken_;
    if (steps <= 0) return 0;
    // What a stall left behind beyond the most a frame catches up is dropped.
    stepsTaken_ = due;
    return steps > kMaxStepsPerFrame ? kMaxStepsPerFrame : static_cast<int>(steps);
}

std::int64_t FramePacer::microsecondsToNextStep() {
    const std::int64_t wait = dueTime(stepsTaken_) - clock_.microseconds();
    return wait > 0 ? wait : 0;
}

}  // namespace zenlith
