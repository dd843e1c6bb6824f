/*
 * Solves once for the spline's second derivatives, then evaluates any point from them and the
 * stored knots. buildSpline sets up one equation per knot and solves them by a forward sweep and
 * back substitution. knotCount_ stays 0 until that is done, which evaluateSpline takes as an empty
 * spline.
 */
#include "scene/motion_path.h"

namespace zenlith {

bool MotionPath::buildSpline(const double* knots, const double* values, int count,
                             double startSlope, double endSlope) {
    knotCount_ = 0;
    if (count < 2 || count > kMaxKnots) return false;
    const int n = count;
    for (int j = 0; j < n; ++j) {
        knots_[j] = knots[j];
        values_[j] = values[j];
    }
    // Interval lengths are divisors here and in evaluateSpline, so two equal knots would divide by
    // zero.
    const auto h = [&](int j) { return knots_[j + 1] - knots_[j]; };
    const auto slope = [&](int j) { return (values_[j + 1] - values_[j]) / h(j); };

    // Tridiagonal system for the second derivatives, clamped at both ends.
    std::array<double, kMaxKnots> lower{}, diagonal{}, upper{}, right{};
    diagonal[0] = -h(0) / 3.0;
    upper[0] = -h(0) / 6.0;
    right[0] = startSlope - slope(0);
    for (int j = 1; j < n - 1; ++j) {
        lower[j] = h(j - 1) / 6.0;
        diagonal[j] = (knots_[j + 1] - knots_[j - 1]) / 3.0;
        upper[j] = h(j) / 6.0;
        right[j] = slope(j) - slope(j - 1);
    }
    lower[n - 1] = h(n - 2) / 6.0;
    diagonal[n - 1] = h(n - 2) / 3.0;
    right[n - 1] = endSlope - slope(n - 2);

    std::array<double, kMaxKnots> c{}, d{};
    c[0] = upper[0] / diagonal[0];
    d[0] = right[0] / diagonal[0];
    // No pivoting is needed: with increasing knots each diagonal entry is at least twice the sum
    // of its neighbours in the row.
    for (int j = 1; j < n; ++j) {
        const double m = diagonal[j] - lower[j] * c[j - 1];
        c[j] = upper[j] / m;
        d[j] = (right[j] - lower[j] * d[j - 1]) / m;
    }
    secondDerivatives_[n - 1] = d[n - 1];
    for (int j = n - 2; j >= 0; --j)
        secondDerivatives_[j] = d[j] - c[j] * secondDerivatives_[j + 1];
    knotCount_ = n;
    return true;
}

double MotionPath::evaluateSpline(double t) const {
    if (knotCount_ < 2) return 0.0;
    // Bisection ends at two neighbouring knots; a t outside the range extends the first or last
    // piece.
    int lo = 0;
    int hi = knotCount_ - 1;
    while (hi - lo > 1) {
        const int k = (hi + lo) / 2;
        if (t < knots_[k]) {
            hi = k;
        } else {
            lo = k;
        }
    }
    const double h = knots_[hi] - knots_[lo];
    const double a = (knots_[hi] - t) / h;
    const double b = (t - knots_[lo]) / h;
    // At a knot one weight is 1 and the other 0, so the cubic terms vanish and the knot's own
    // value comes out.
    return a * values_[lo] + b * values_[hi] +
           ((a * a * a - a) * secondDerivatives_[lo] + (b * b * b - b) * secondDerivatives_[hi]) *
               (h * h) / 6.0;
}

}  // namespace zenlith
