#include "shell/frame_pacer.h"

#include <algorithm>

namespace zenlith {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

}  // namespace

FramePacer::FramePacer(FrameClock& clock, std::int64_t frameInterval)
    : clock_(clock), frameInterval_(std::max<std::int64_t>(frameInterval, 0)),
      start_(clock.microseconds()) {}

std::int64_t FramePacer::dueTime(std::int64_t n) const {
    // Rounded up, so that a step is never taken before its time.
    return start_ + (n * kMicrosecondsPerSecond + kStepsPerSecond - 1) / kStepsPerSecond;
}

int FramePacer::stepsDue() {
    const std::int64_t now = clock_.microseconds();
    const std::int64_t elapsed = now - start_;
    if (elapsed < 0) return 0;
    if (stepsTaken_ > 0 && now - lastFrame_ < frameInterval_) return 0;
    // Steps 0 to elapsed * 60 / 10^6 are due by now; integers keep the
    // long-run rate exact.
    const std::int64_t due = elapsed * kStepsPerSecond / kMicrosecondsPerSecond + 1;
    const std::int64_t steps = due - stepsTaken_;
    if (steps <= 0) return 0;
    // What a stall left behind beyond the most a frame catches up is dropped.
    stepsTaken_ = due;
    lastFrame_ = now;
    return steps > kMaxStepsPerFrame ? kMaxStepsPerFrame : static_cast<int>(steps);
}

std::int64_t FramePacer::microsecondsToNextFrame() {
    std::int64_t next = dueTime(stepsTaken_);
    if (stepsTaken_ > 0) next = std::max(next, lastFrame_ + frameInterval_);
    const std::int64_t wait = next - clock_.microseconds();
    return wait > 0 ? wait : 0;
}

}  // namespace zenlith
