/*
 * Checks a spline built from knots, values and two end slopes, and a drift path that steps along a
 * vertical and a horizontal spline. The spline tests compare it with data whose answer is known:
 * the knots themselves, a line and a parabola. The drift tests build the path first, then advance
 * it once per frame and compare the reported deltas with the path values. The last one runs a
 * whole loop, until the parameter is back at its start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/drift_path.h"
#include "scene/motion_path.h"

namespace zenlith {
namespace {

// Both value tables are zero at positions 0, 1 and 28000, so the two ends of a loop from 1 to
// 28000 meet at the same value.
constexpr double kPositions[16] = {0,     1,     2000,  4000,  6000,  8000,  10000, 12000,
                                   14000, 16000, 18000, 20000, 22000, 24000, 26000, 28000};
constexpr double kVertical[16] = {0,    0,    1000,  0,    100,   0, -1000, 0,
                                  2000, 1000, -1000, -500, -1000, 0, 1000,  0};
constexpr double kHorizontal[16] = {0, 0,     500,  0,    -800, 0,    -800, 1000,
                                    0, -1000, 1000, 1500, 1000, -500, 0,    0};

TEST(MotionPath, PassesThroughEveryKnot) {
    for (const double* values : {kVertical, kHorizontal}) {
        MotionPath path;
        ASSERT_TRUE(path.buildSpline(kPositions, values, 16, 0.0, 0.0));
        for (int k = 0; k < 15; ++k) {
            EXPECT_NEAR(path.evaluateSpline(kPositions[k]), values[k], 1e-9) << "knot " << k;
        }
        // Just below the last knot the value approaches the last value.
        EXPECT_NEAR(path.evaluateSpline(27999.999), values[15], 1e-3);
    }
}

TEST(MotionPath, HonoursTheEndSlopes) {
    // A straight line with matching end slopes is reproduced exactly.
    const double knots[4] = {0, 1, 3, 6};
    // These are 1 + 2t at the knots, so with both end slopes 2 no curvature is needed and the
    // second derivatives must vanish.
    const double values[4] = {1, 3, 7, 13};
    MotionPath path;
    ASSERT_TRUE(path.buildSpline(knots, values, 4, 2.0, 2.0));
    for (double t : {0.0, 0.5, 2.0, 4.5, 5.9}) EXPECT_NEAR(path.evaluateSpline(t), 1 + 2 * t, 1e-9);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(path.secondDerivative(k), 0.0, 1e-12);

    // Clamped slopes of a parabola: the numeric derivative at both ends matches.
    const double pk[5] = {0, 1, 2, 3, 4};
    // The squares of the knots: the slope 2t is 0 at the first knot and 8 at the last.
    const double pv[5] = {0, 1, 4, 9, 16};
    ASSERT_TRUE(path.buildSpline(pk, pv, 5, 0.0, 8.0));
    const double e = 1e-6;
    EXPECT_NEAR((path.evaluateSpline(e) - path.evaluateSpline(0)) / e, 0.0, 1e-4);
    // Both samples lie below 4, so the difference never evaluates the last knot itself.
    EXPECT_NEAR((path.evaluateSpline(4 - e) - path.evaluateSpline(4 - 2 * e)) / e, 8.0, 1e-4);
}

TEST(MotionPath, RejectsUnusableKnotCounts) {
    MotionPath path;
    EXPECT_FALSE(path.buildSpline(kPositions, kVertical, 1, 0, 0));
    EXPECT_FALSE(path.buildSpline(kPositions, kVertical, MotionPath::kMaxKnots + 1, 0, 0));
    EXPECT_EQ(path.evaluateSpline(5.0), 0.0);
}

TEST(DriftPath, FirstFrameDeltasAreThePathValuesAfterOneStep) {
    for (float speed : {0.5f, 1.0f, 2.0f, 5.0f}) {
        DriftPath path;
        path.build();
        path.advancePath(speed);
        EXPECT_EQ(path.parameter(), 1.0f + speed);
        EXPECT_EQ(path.verticalDelta(),
                  static_cast<float>(path.verticalPath().evaluateSpline(1.0 + speed)));
        EXPECT_EQ(path.horizontalDelta(),
                  static_cast<float>(path.horizontalPath().evaluateSpline(1.0 + speed)));
    }
}

// Starting from 1, 3000 steps of 3 end at 9001, so this run stays short of the wrap at 28000.
TEST(DriftPath, DeltasAreTheChangeSinceTheLastFrame) {
    DriftPath path;
    path.build();
    for (int frame = 0; frame < 3000; ++frame) {
        const float vertical = path.verticalValue();
        const float horizontal = path.horizontalValue();
        path.advancePath(3.0f);
        ASSERT_EQ(path.verticalDelta(), path.verticalValue() - vertical);
        ASSERT_EQ(path.horizontalDelta(), path.horizontalValue() - horizontal);
    }
}

struct LoopCase {
    float speed;
    int frames;
};

class DriftPathLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(DriftPathLoop, WrapsAt28000BackToOneWithoutAJump) {
    const LoopCase c = GetParam();
    DriftPath path;
    path.build();
    int frames = 0;
    float largestDelta = 0.0f;
    // The step comes before the check because the parameter already equals kStart after build. The
    // frame limit ends the loop if the path never returns there.
    do {
        path.advancePath(c.speed);
        ++frames;
        largestDelta = std::max(
            {largestDelta, std::fabs(path.verticalDelta()), std::fabs(path.horizontalDelta())});
    } while (path.parameter() != DriftPath::kStart && frames < 100000);
    EXPECT_EQ(frames, c.frames);
    // The wrap joins without a jump: its deltas are tiny against the loop's.
    EXPECT_LT(std::fabs(path.verticalDelta()), 0.01f * largestDelta);
    EXPECT_LT(std::fabs(path.horizontalDelta()), 0.01f * largestDelta);
    EXPECT_EQ(path.verticalValue(), 0.0f);
    EXPECT_EQ(path.horizontalValue(), 0.0f);
}

// The loop is 27999 long. At 0.5 that is exactly 55998 steps; at 5 it is 5599.8, so step 5600 is
// the one that passes the end.
INSTANTIATE_TEST_SUITE_P(Speeds, DriftPathLoop,
                         ::testing::Values(LoopCase{0.5f, 55998}, LoopCase{5.0f, 5600}));

}  // namespace
}  // namespace zenlith
