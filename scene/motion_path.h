#pragma once

#include <array>

namespace zenlith {

// A clamped cubic spline over strictly increasing knots, in double precision.
class MotionPath {
  public:
    static constexpr int kMaxKnots = 16;

    // False, leaving the spline empty, when count is not 2 to kMaxKnots.
    bool buildSpline(const double* knots, const double* values, int count, double startSlope,
                     double endSlope);
    // The spline's value at t, meant for t from the first knot up to the last.
    double evaluateSpline(double t) const;

    int knotCount() const { return knotCount_; }
    double secondDerivative(int knot) const { return secondDerivatives_[knot]; }

  private:
    int knotCount_ = 0;
    std::array<double, kMaxKnots> secondDerivatives_{};
    std::array<double, kMaxKnots> knots_{};
    std::array<double, kMaxKnots> values_{};
};

}  // namespace zenlith
