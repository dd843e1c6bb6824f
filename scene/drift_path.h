#pragma once

#include "scene/motion_path.h"

namespace zenlith {

// The looping path the small stars drift along: a vertical and a horizontal
// spline over the same knots, sampled at a parameter that advances by the
// small-star speed each step. Each step's change is the drift.
class DriftPath {
  public:
    static constexpr float kStart = 1.0f;
    static constexpr float kEnd = 28000.0f;

    void build();
    void advancePath(float speed);

    float parameter() const { return t_; }
    float verticalDelta() const { return verticalDelta_; }
    float horizontalDelta() const { return horizontalDelta_; }
    float verticalValue() const { return vertical_; }
    float horizontalValue() const { return horizontal_; }
    const MotionPath& verticalPath() const { return verticalPath_; }
    const MotionPath& horizontalPath() const { return horizontalPath_; }

  private:
    MotionPath verticalPath_;
    MotionPath horizontalPath_;
    float t_ = kStart;
    float vertical_ = 0.0f;
    float horizontal_ = 0.0f;
    float previousVertical_ = 0.0f;
    float previousHorizontal_ = 0.0f;
    float verticalDelta_ = 0.0f;
    float horizontalDelta_ = 0.0f;
};

}  // namespace zenlith
