#include "scene/drift_path.h"

namespace zenlith {

namespace {

// This is the most buildSpline accepts; one more knot would leave both splines empty.
constexpr int kKnots = 16;
constexpr double kPositions[kKnots] = {0,     1,     2000,  4000,  6000,  8000,  10000, 12000,
                                       14000, 16000, 18000, 20000, 22000, 24000, 26000, 28000};
constexpr double kVerticalValues[kKnots] = {0,    0,    1000,  0,    100,   0, -1000, 0,
                                            2000, 1000, -1000, -500, -1000, 0, 1000,  0};
constexpr double kHorizontalValues[kKnots] = {0, 0,     500,  0,    -800, 0,    -800, 1000,
                                              0, -1000, 1000, 1500, 1000, -500, 0,    0};

}  // namespace

void DriftPath::build() {
    verticalPath_.buildSpline(kPositions, kVerticalValues, kKnots, 0.0, 0.0);
    horizontalPath_.buildSpline(kPositions, kHorizontalValues, kKnots, 0.0, 0.0);
}

bool DriftPath::advancePath(float speed) {
    t_ += speed;
    ++loopStep_;
    // Both paths are 0 with zero slope at both ends, so the restart joins smoothly.
    const bool closed = t_ >= kEnd;
    if (closed) {
        t_ = kStart;
        loopLength_ = loopStep_;
        loopStep_ = 0;
    }
    previousVertical_ = vertical_;
    previousHorizontal_ = horizontal_;
    vertical_ = static_cast<float>(verticalPath_.evaluateSpline(t_));
    horizontal_ = static_cast<float>(horizontalPath_.evaluateSpline(t_));
    verticalDelta_ = vertical_ - previousVertical_;
    horizontalDelta_ = horizontal_ - previousHorizontal_;
    return closed;
}

}  // namespace zenlith
