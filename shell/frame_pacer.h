#pragma once

#include <cstdint>

#include "platform/frame_clock.h"

namespace zenlith {

// The scene moves in fixed steps of 1/60 s, whatever the display does: before
// each frame the pacer says how many steps have come due since the last one,
// so that a display at 30 Hz gets two steps a frame and one at 144 Hz, or one
// that does not wait for its retrace, gets a frame only when a step is due.
// A frame interval asks for fewer frames (XScreenSaver's -delay): a frame
// comes at most once per interval and carries the steps due by then, so the
// motion keeps its speed. The main thread only.
class FramePacer {
  public:
    static constexpr std::int64_t kStepsPerSecond = 60;
    // Steps caught up at most before one frame: after a longer stall (a
    // machine that slept, a debugger) the motion goes on from where it was.
    static constexpr int kMaxStepsPerFrame = 8;

    // The first step is due at once. frameInterval: the least time in
    // microseconds from one frame to the next; 0 for a frame whenever a step
    // is due.
    explicit FramePacer(FrameClock& clock, std::int64_t frameInterval = 0);

    // The steps to run before the frame drawn now; 0 when no frame is due
    // yet (there is nothing new to draw, or the interval has not passed).
    int stepsDue();
    // How long until the next frame is due, in microseconds; 0 when it is.
    std::int64_t microsecondsToNextFrame();

  private:
    // When step number n (from 0) is due, in the clock's microseconds.
    std::int64_t dueTime(std::int64_t n) const;

    FrameClock& clock_;
    std::int64_t frameInterval_;
    std::int64_t start_;
    std::int64_t stepsTaken_ = 0;
    std::int64_t lastFrame_ = 0;  // when the last frame's steps were taken
};

}  // namespace zenlith
