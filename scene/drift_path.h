#pragma once

#include <cstdint>

#include "scene/motion_path.h"

namespace zenlith {

// The looping path the small stars drift along: a vertical and a horizontal
// spline over the same knots, sampled at a parameter that advances by the
// small-star speed each step. Each step's change is the drift.
class DriftPath {
  public:
    static constexpr double kStart = 1.0;
    static constexpr double kEnd = 28000.0;

    void build();
    // One step along the path. True when the step closed the loop: the path
    // is back at its start, where every loop begins alike.
    bool advancePath(float speed);

    double parameter() const { return t_; }
    // Steps since the current loop began, and the steps of a whole loop (0
    // until one has closed).
    std::int64_t loopStep() const { return loopStep_; }
    std::int64_t loopLength() const { return loopLength_; }
    float verticalDelta() const { return verticalDelta_; }
    float horizontalDelta() const { return horizontalDelta_; }
    float verticalValue() const { return vertical_; }
    float horizontalValue() const { return horizontal_; }
    const MotionPath& verticalPath() const { return verticalPath_; }
    const MotionPath& horizontalPath() const { return horizontalPath_; }

  private:
    MotionPath verticalPath_;
    MotionPath horizontalPath_;
    // In double, so that no speed is too small to move it near the end of
    // the loop; the speeds the settings offer step it exactly either way.
    double t_ = kStart;
    std::int64_t loopStep_ = 0;
    std::int64_t loopLength_ = 0;
    float vertical_ = 0.0f;
    float horizontal_ = 0.0f;
    float previousVertical_ = 0.0f;
    float previousHorizontal_ = 0.0f;
    float verticalDelta_ = 0.0f;
    float horizontalDelta_ = 0.0f;
};

}  // namespace zenlith
