/*
 * Checks how a star field of single dots and fan-shaped sparkles drifts, wraps, twinkles,
 * stretches and draws. Each test fills a fresh field from a random source, pins chosen stars with
 * the place calls where exact numbers matter, then runs a drift, step or stretch and reads
 * positions and colours back. Drawing is judged through a shared recorder of GL calls, which has
 * to be reset before the step and draw being examined.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "scene/small_star_field.h"
#include "tests/scene/recording_gl.h"

namespace zenlith {
namespace {

using testing::GlOp;
using testing::GlRecorder;

// Width and height differ so that a drift using the wrong axis length gives a wrong number.
constexpr float kWidth = 640.0f;
constexpr float kHeight = 480.0f;

SmallStarField makeField() {
    SmallStarField field(kWidth, kHeight);
    SceneRandom random;
    field.initSmallStars(random);
    return field;
}

// One dot's move along one axis. The name is printed on failure, since all cases share a single
// loop.
struct DriftCase {
    const char* name;
    float start;
    float delta;
    float expected;
};

// Positions along the vertical axis (S = 480); expectations worked out by hand
// from p + d * (((p - S/2) / S)^2 + 1) and the wrap.
const DriftCase kDriftCases[] = {
    {"middle moves by the delta", 240.0f, 2.0f, 242.0f},
    {"bottom edge moves a quarter faster", 0.0f, 1.0f, 1.25f},
    {"top edge moves a quarter faster", 480.0f, -1.0f, 478.75f},
    {"exactly on the top edge stays", 480.0f, 1e-6f, 480.0f},
    {"past the top edge wraps to the bottom", 479.5f, 1.0f, 0.748958f},
    {"negative delta wraps through the bottom", 0.5f, -1.0f, 479.251042f},
    {"quarter height", 120.0f, 4.0f, 124.25f},
};

TEST(SmallStarField, DotsDriftFasterAtTheEdgesAndWrap) {
    for (const DriftCase& c : kDriftCases) {
        SmallStarField field = makeField();
        // Only dot 0 is pinned, and the drift count of 1 covers just that dot.
        field.placeDot(0, {100.0f, c.start});
        field.driftVertical(c.delta, 1);
        // Floats near 480 lie about 0.00003 apart, so the tolerance of 1e-4 allows a few rounding
        // steps. The x value isn't touched by a vertical drift and must match exactly.
        EXPECT_NEAR(field.dot(0).y, c.expected, 1e-4) << c.name;
        EXPECT_EQ(field.dot(0).x, 100.0f) << c.name;
    }
}

TEST(SmallStarField, HorizontalDriftUsesTheScreenWidth) {
    SmallStarField field = makeField();
    field.placeDot(0, {0.0f, 50.0f});
    // At x = 0 the factor is 1.25 whatever the axis length, so this second dot is the one that
    // proves the width is used: (639.5 - 320) / 640 squared is 0.24922, and the wrap subtracts
    // 640.
    field.placeDot(1, {639.5f, 50.0f});
    field.driftHorizontal(1.0f, 2);
    EXPECT_NEAR(field.dot(0).x, 1.25f, 1e-5);
    // 639.5 + 1.24922 leaves the screen and comes back on the left.
    EXPECT_NEAR(field.dot(1).x, 0.749219f, 1e-4);
    EXPECT_EQ(field.dot(1).y, 50.0f);
}

TEST(SmallStarField, OnlyTheCountedDotsDrift) {
    SmallStarField field = makeField();
    const Vertex2 before = field.dot(10);
    field.driftVertical(5.0f, 10);
    EXPECT_EQ(field.dot(10).y, before.y);
    // Index 9 is the last one inside a count of 10. It moves by 5 to 6.25, or wraps a whole height
    // back, so it can't end where a field built from the same random sequence has it.
    EXPECT_NE(field.dot(9).y, makeField().dot(9).y);
}

// The wrap is tested before the move: a centre at 481 goes to 481 - 480 = 1 and the delta of 3
// isn't added in that frame. All vertices shift together, so the rim offset survives. Sparkles are
// handled even with a dot count of 0.
TEST(SmallStarField, SparkleOffScreenIsPutBackOnTheNextFrameWithoutMoving) {
    SmallStarField field = makeField();
    field.placeSparkle(0, {300.0f, 481.0f});
    const float rimOffset = field.sparkleVertex(0, 5).y - field.sparkleVertex(0, 0).y;
    field.driftVertical(3.0f, 0);
    EXPECT_FLOAT_EQ(field.sparkleVertex(0, 0).y, 1.0f);
    EXPECT_FLOAT_EQ(field.sparkleVertex(0, 5).y - field.sparkleVertex(0, 0).y, rimOffset);

    field.placeSparkle(1, {300.0f, -0.5f});
    field.driftVertical(-3.0f, 0);
    EXPECT_FLOAT_EQ(field.sparkleVertex(1, 0).y, 479.5f);
}

TEST(SmallStarField, SparkleOnScreenMovesEachVertexByItsOwnFactor) {
    SmallStarField field = makeField();
    field.placeSparkle(0, {300.0f, 240.0f});
    const float top = field.sparkleVertex(0, 5).y;  // the rim point straight up
    field.driftVertical(10.0f, 0);
    EXPECT_FLOAT_EQ(field.sparkleVertex(0, 0).y, 250.0f);
    // The centre sits at mid-height, where the factor is exactly 1. A rim point 6 above it gets (6
    // / 480) squared + 1 = 1.00015625 and so moves 10.0015625, which means drifting slightly
    // distorts a sparkle.
    const float factor = ((top - 240.0f) / 480.0f) * ((top - 240.0f) / 480.0f) + 1.0f;
    EXPECT_FLOAT_EQ(field.sparkleVertex(0, 5).y, top + 10.0f * factor);
    EXPECT_GT(factor, 1.0f);
}

TEST(SmallStarField, SetUpGivesTintsAlphasAndRadii) {
    const SmallStarField field = makeField();
    const Rgba tints[4] = {
        {0.85f, 0.85f, 1.0f}, {1.0f, 0.85f, 0.85f}, {0.85f, 1.0f, 0.85f}, {1.0f, 1.0f, 1.0f}};
    // Alpha is left out of the match because dots, sparkle centres and rims carry different alphas
    // over the same tints.
    const auto isTint = [&](const Rgba& c) {
        return std::any_of(std::begin(tints), std::end(tints),
                           [&](const Rgba& t) { return t.r == c.r && t.g == c.g && t.b == c.b; });
    };
    for (int i = 0; i < SmallStarField::kMaxDots; ++i) {
        ASSERT_TRUE(isTint(field.dotColour(i))) << i;
        EXPECT_EQ(field.dotColour(i).a, 1.0f);
        EXPECT_GE(field.dot(i).x, 0.0f);
        EXPECT_LE(field.dot(i).x, kWidth);
        EXPECT_GE(field.dot(i).y, 0.0f);
        EXPECT_LE(field.dot(i).y, kHeight);
    }
    for (int s = 0; s < SmallStarField::kSparkles; ++s) {
        const Vertex2 centre = field.sparkleVertex(s, 0);
        EXPECT_EQ(centre.x, field.sparklePosition(s).x);
        EXPECT_EQ(centre.y, field.sparklePosition(s).y);
        EXPECT_EQ(field.sparkleColour(s, 0).a, 0.7f);
        const float radius = field.sparkleVertex(s, 1).x - centre.x;  // rim point (1, 0)
        // Passes only for whole radii from 3 to 6: 4.4 rounds to 4 and misses by 0.4, while 7 is
        // clamped to 6 and misses by 1. The tolerance absorbs the rounding from subtracting two
        // large coordinates.
        EXPECT_NEAR(radius, std::clamp(std::round(radius), 3.0f, 6.0f), 1e-3) << radius;
        for (int v = 1; v < SmallStarField::kSparkleVertices; ++v) {
            EXPECT_EQ(field.sparkleColour(s, v).a, 0.0f);
            ASSERT_TRUE(isTint(field.sparkleColour(s, v)));
        }
    }
}

TEST(SmallStarField, DrawsCountedDotsAndThirtySparklesFromArrays) {
    for (int count : {0, 1, 400}) {
        SmallStarField field = makeField();
        SceneRandom random;
        GlRecorder::instance().reset();
        field.step(0.0f, 0.0f, count, random);
        field.draw(count, 2.5f);
        const GlRecorder& gl = GlRecorder::instance();
        int points = 0;
        int fans = 0;
        for (const auto& call : gl.calls) {
            if (call.op != GlOp::DrawArrays) continue;
            if (call.e0 == GL_POINTS) {
                ++points;
                EXPECT_EQ(call.i1, count);
                // The array pointer must be the field's own dot storage, so the dots are drawn
                // without a copy.
                EXPECT_EQ(call.pointer, &field.dot(0));
            } else if (call.e0 == GL_TRIANGLE_FAN) {
                // Sparkles lie back to back in one array, 18 vertices each, so the fans start at
                // 0, 18, 36 and so on up to 522.
                EXPECT_EQ(call.i0, fans * 18);
                EXPECT_EQ(call.i1, 18);
                ++fans;
            }
        }
        EXPECT_EQ(points, count > 0 ? 1 : 0);
        EXPECT_EQ(fans, 30);
        // Dots are points of the size asked, set before they are drawn.
        int sized = 0;
        for (const auto& call : gl.calls) {
            if (call.op != GlOp::PointSize) continue;
            EXPECT_EQ(call.f[0], 2.5f);
            ++sized;
        }
        EXPECT_EQ(sized, count > 0 ? 1 : 0);
        EXPECT_TRUE(gl.clientEnabled.count(GL_VERTEX_ARRAY));
        EXPECT_TRUE(gl.clientEnabled.count(GL_COLOR_ARRAY));
        EXPECT_TRUE(gl.primitives.empty());
    }
}

TEST(SmallStarField, TwinklesWithoutMovingAtSpeedZero) {
    SmallStarField field = makeField();
    // A full copy, kept to show that fifty steps at zero speed leave the positions bit for bit the
    // same.
    const SmallStarField before = field;
    SceneRandom random;
    int dimDots = 0;
    int dimSparkles = 0;
    for (int frame = 0; frame < 50; ++frame) {
        field.step(0.0f, 0.0f, 400, random);
        for (int i = 0; i < 400; ++i) {
            const float a = field.dotColour(i).a;
            ASSERT_TRUE(a == 0.3f || a == 1.0f);
            dimDots += a == 0.3f ? 1 : 0;
        }
        for (int s = 0; s < 30; ++s) {
            const float a = field.sparkleColour(s, 0).a;
            ASSERT_TRUE(a == 0.3f || a == 0.7f);
            dimSparkles += a == 0.3f ? 1 : 0;
        }
    }
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(field.dot(i).x, before.dot(i).x);
        EXPECT_EQ(field.dot(i).y, before.dot(i).y);
    }
    // One draw in five dims a dot, one in ten a sparkle.
    EXPECT_NEAR(dimDots / (50.0 * 400), 0.2, 0.02);
    // Dimming has to be drawn anew each frame: if dimmed stars stayed dim, nearly all would be dim
    // by frame 50 and the shares would be far higher. Sparkles get the wider tolerance because
    // they give 1500 samples against 20000 for the dots.
    EXPECT_NEAR(dimSparkles / (50.0 * 30), 0.1, 0.03);
}

TEST(SmallStarField, StretchingTheWidthKeepsEachStarsFractionAndTheSparklesShape) {
    SmallStarField field = makeField();
    const SmallStarField before = field;
    field.stretchWidth(1.5f);
    for (int i = 0; i < SmallStarField::kMaxDots; ++i) {
        ASSERT_EQ(field.dot(i).x, 1.5f * before.dot(i).x);
        ASSERT_EQ(field.dot(i).y, before.dot(i).y);
    }
    for (int s = 0; s < SmallStarField::kSparkles; ++s) {
        EXPECT_FLOAT_EQ(field.sparkleVertex(s, 0).x, 1.5f * before.sparkleVertex(s, 0).x);
        for (int v = 1; v < SmallStarField::kSparkleVertices; ++v) {
            // Only the centre is scaled and the rim keeps its distance: with a centre at 200 and a
            // rim point at 204, a stretch of 1.5 gives 300 and 304, not 306.
            ASSERT_NEAR(field.sparkleVertex(s, v).x - field.sparkleVertex(s, 0).x,
                        before.sparkleVertex(s, v).x - before.sparkleVertex(s, 0).x, 1e-3);
        }
    }
}

}  // namespace
}  // namespace zenlith
