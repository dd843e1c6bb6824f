#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "scene/big_star_group.h"
#include "scene/texture_set.h"
#include "tests/scene/recording_gl.h"

namespace zenlith {
namespace {

using testing::GlOp;
using testing::GlRecorder;

// The bounce limits follow from these: 100 beyond the edges is 740 to the right and 580 at the
// top.
constexpr float kWidth = 640.0f;
constexpr float kHeight = 480.0f;

// A group with the two random sources its step needs. A new Rig starts the pulse source from its
// initial state, so its depths can be predicted with a second BoundedRandom.
struct Rig {
    BigStarGroup group;
    SceneRandom random;
    BoundedRandom pulseRandom;

    // One step and its picture, at a unit to the pixel.
    void frame() {
        // The step must come first, since draw shows what the step prepared.
        group.step(kWidth, kHeight, 1.0f, random, pulseRandom);
        group.draw(7, 1.0f);
    }
};

TEST(BoundedRandom, StaysWithinTheBoundAndRepeatsFromRunToRun) {
    BoundedRandom a;
    BoundedRandom b;
    // One counter for each value from 0 to 15, as the bound itself can be returned.
    int seen[16] = {};
    for (int i = 0; i < 2000; ++i) {
        // The ASSERTs on the range come before the counting, so v is a valid index there.
        const int v = a.next(15);
        ASSERT_EQ(v, b.next(15));
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 15);
        ++seen[v];
    }
    // An even spread would give 2000 / 16 = 125 of each, so 60 leaves wide room while still
    // catching a value that hardly occurs.
    for (int count : seen) EXPECT_GT(count, 60);
    // First value: state 1 * 1103515245 + 12345, bit 31 cleared, top 4 of 31 bits.
    EXPECT_EQ(BoundedRandom{}.next(15), static_cast<int>((1103527590u & 0x7fffffffu) >> 27));
    EXPECT_EQ(BoundedRandom{}.next(0), 0);
    BoundedRandom c;
    // Three bits give 0 to 7, so a 6 or 7 has to be drawn again.
    for (int i = 0; i < 100; ++i) EXPECT_LE(c.next(5), 5);  // needs rejection: 3 bits for 0..5
}

TEST(BigStarGroup, InitGivesTheMirroredShapeTextureCoordinatesAndColours) {
    BigStarGroup group;
    group.initGroup(60.0f, 300.0f, 200.0f, 50.0f, 2, 1);
    struct Expected {
        int index;
        float x, y;
    };
    // Index 0 is the centre and the rim runs counter-clockwise from 1, ten points to a quarter:
    // right at 1, top at 11, left at 21, bottom at 31. Index 41 repeats point 1 so that the fan
    // closes. Points 22 and 40 differ only in the sign of x, which shows the mirroring.
    const Expected shape[] = {{0, 0, 0},   {1, 1, 0},
                              {11, 0, 1},  {12, -0.2f, 0.98f},
                              {21, -1, 0}, {22, -0.97f, -0.243f},
                              {31, 0, -1}, {40, 0.97f, -0.243f},
                              {41, 1, 0}};
    for (const Expected& e : shape) {
        EXPECT_FLOAT_EQ(group.shapePoint(e.index).x, e.x) << e.index;
        EXPECT_FLOAT_EQ(group.shapePoint(e.index).y, e.y) << e.index;
        // Until the first step the radius is the full 60, although the size given is 50: vertex 1
        // starts at x 360.
        EXPECT_FLOAT_EQ(group.vertex(e.index).x, 300.0f + 60.0f * e.x);
        EXPECT_FLOAT_EQ(group.vertex(e.index).y, 200.0f + 60.0f * e.y);
    }
    // A coordinate is 128 plus the truncated 128-fold shape value, over 256, so the centre gets
    // 0.5 and the rim points at 1 and -1 get 1 and 0.
    EXPECT_FLOAT_EQ(group.texCoord(0).x, 0.5f);
    EXPECT_FLOAT_EQ(group.texCoord(0).y, 0.5f);
    EXPECT_FLOAT_EQ(group.texCoord(1).x, 1.0f);
    EXPECT_FLOAT_EQ(group.texCoord(21).x, 0.0f);
    // trunc(128 * 0.97) = 124, trunc(128 * -0.243) = -31: truncation toward zero.
    EXPECT_FLOAT_EQ(group.texCoord(40).x, 252.0f / 256.0f);
    // 128 - 31 = 97; rounding down instead of toward zero would give 96.
    EXPECT_FLOAT_EQ(group.texCoord(40).y, 97.0f / 256.0f);
    // Opaque in the middle and clear at the rim, so the disc fades out towards its edge.
    EXPECT_EQ(group.colour(0).a, 1.0f);
    for (int i = 1; i < BigStarGroup::kVertices; ++i) EXPECT_EQ(group.colour(i).a, 0.0f);
    EXPECT_EQ(group.pulse(), 100.0f);
    EXPECT_EQ(group.liveParticleCount(), 0);
}

TEST(BigStarGroup, PulseDipsByItsDepthAndClimbsBackToAHundred) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 100.0f, 1, 0);
    // Runs in step with the rig's own pulse source: both start alike, and the test relies on the
    // group drawing one number up to 15 per cycle and nothing else from it.
    BoundedRandom depths;
    GlRecorder::instance().reset(false);
    for (int cycle = 0; cycle < 20; ++cycle) {
        const int depth = depths.next(15);
        // Down from 100 to 99 - depth, then back up to 100.
        float expected = 100.0f;
        // The dip is always at least one step, even for depth 0, hence the loop that tests last.
        // With depth 3 the pulse goes 99, 98, 97, 96 and then climbs through 97, 98, 99 to 100,
        // eight frames in all.
        do {
            expected -= 1.0f;
            rig.frame();
            // Whole numbers of this size are exact in a float, so plain equality works; the alpha,
            // scaled by 0.01, needs the tolerant comparison.
            ASSERT_EQ(rig.group.pulse(), expected) << "cycle " << cycle;
            ASSERT_EQ(rig.group.pulseDepth(), static_cast<float>(depth));
            ASSERT_FLOAT_EQ(rig.group.colour(0).a, expected * 0.01f);
        } while (expected > 99.0f - static_cast<float>(depth));
        while (expected < 100.0f) {
            expected += 1.0f;
            rig.frame();
            ASSERT_EQ(rig.group.pulse(), expected) << "cycle " << cycle;
        }
    }
}

// A start state and the velocities expected after one frame. Position and size need no fields,
// since they follow from the start plus the expected velocity.
struct BounceCase {
    const char* name;
    float x, y, size;
    float vx, vy, vsize;
    float expectedVx, expectedVy, expectedVsize;
};

// Tested on the values before the move: 100 pixels past an edge, size 5 and 200.
const BounceCase kBounceCases[] = {
    {"right edge", 740.5f, 200, 100, 1, 0, 0, -1, 0, 0},
    {"exactly 100 past the right edge", 740.0f, 200, 100, 1, 0, 0, 1, 0, 0},
    {"left edge", -100.5f, 200, 100, -1, 0, 0, 1, 0, 0},
    {"top edge", 300, 580.5f, 100, 0, 1, 0, 0, -1, 0},
    {"bottom edge", 300, -100.5f, 100, 0, -1, 0, 0, 1, 0},
    {"too large", 300, 200, 200.5f, 0, 0, 0.3f, 0, 0, -0.3f},
    {"too small", 300, 200, 4.5f, 0, 0, -0.3f, 0, 0, 0.3f},
    {"inside", 300, 200, 100, 1.2f, -1.2f, 0.2f, 1.2f, -1.2f, 0.2f},
    // Past a limit but already heading back (a nudge slowed it there): it
    // keeps heading back, instead of turning out again.
    {"right edge, heading back", 740.5f, 200, 100, -0.2f, 0, 0, -0.2f, 0, 0},
    {"left edge, heading back", -100.5f, 200, 100, 0.2f, 0, 0, 0.2f, 0, 0},
    {"top edge, heading back", 300, 580.5f, 100, 0, -0.2f, 0, 0, -0.2f, 0},
    {"bottom edge, heading back", 300, -100.5f, 100, 0, 0.2f, 0, 0, 0.2f, 0},
    {"too large, shrinking", 300, 200, 200.5f, 0, 0, -0.04f, 0, 0, -0.04f},
    {"too small, growing", 300, 200, 4.9f, 0, 0, 0.04f, 0, 0, 0.04f},
    {"past an edge at rest", 741.0f, -101.0f, 4.0f, 0, 0, 0, 0, 0, 0},
};

// The limits themselves are still inside: at x 740 the group keeps its velocity, and only beyond
// that does it turn.
TEST(BigStarGroup, BouncesBackPastTheEdgesAndSizeLimits) {
    GlRecorder::instance().reset(false);
    for (const BounceCase& c : kBounceCases) {
        Rig rig;
        rig.group.initGroup(60.0f, c.x, c.y, c.size, 1, 0);
        rig.group.setVelocity(c.vx, c.vy, c.vsize);
        rig.frame();
        EXPECT_EQ(rig.group.vx(), c.expectedVx) << c.name;
        EXPECT_EQ(rig.group.vy(), c.expectedVy) << c.name;
        EXPECT_EQ(rig.group.vsize(), c.expectedVsize) << c.name;
        // The reversed velocity already counts in the same frame: from 740.5 the group goes to
        // 739.5 and not to 741.5.
        EXPECT_EQ(rig.group.x(), c.x + c.expectedVx) << c.name;
        EXPECT_EQ(rig.group.y(), c.y + c.expectedVy) << c.name;
        EXPECT_EQ(rig.group.size(), c.size + c.expectedVsize) << c.name;
    }
}

TEST(BigStarGroup, VerticesFollowTheMoveWithAWholePixelRadius) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 77.0f, 1, 0);
    rig.group.setVelocity(1.0f, -1.0f, 0.5f);
    GlRecorder::instance().reset(false);
    rig.frame();
    // The size grows to 77.5 before the radius is taken, and 77.5 percent of 60 is 46.5, cut to
    // 46. Vertex 1 thus lands at x 347 and vertex 11 at y 245.
    const float r = std::trunc(77.5f * 0.01f * 60.0f);  // 46
    EXPECT_EQ(rig.group.vertex(0).x, 301.0f);
    EXPECT_EQ(rig.group.vertex(0).y, 199.0f);
    EXPECT_EQ(rig.group.vertex(1).x, 301.0f + r);
    EXPECT_EQ(rig.group.vertex(11).y, 199.0f + r);
}

TEST(BigStarGroup, TheRadiusIsAWholeNumberOfPixelsAtAnyScale) {
    // The cut is made in pixels, not in units: at 0.25 the radius of 46.5 units is 11.625 pixels
    // and becomes 11, and at 4.5 it is 209.25 and becomes 209.
    for (const float pixelsPerUnit : {0.25f, 1.0f, 2.25f, 4.5f}) {
        Rig rig;
        rig.group.initGroup(60.0f, 300.0f, 200.0f, 77.0f, 1, 0);
        rig.group.setVelocity(0.0f, 0.0f, 0.5f);
        rig.group.step(kWidth, kHeight, pixelsPerUnit, rig.random, rig.pulseRandom);
        const float pixels = (rig.group.vertex(1).x - rig.group.vertex(0).x) * pixelsPerUnit;
        // The vertices are in units, so scaling back to pixels brings small rounding errors, which
        // the tolerance allows for.
        EXPECT_NEAR(pixels, std::trunc(77.5f * 0.01f * 60.0f * pixelsPerUnit), 1e-3)
            << pixelsPerUnit;
    }
}

TEST(BigStarGroup, TheDiscIsDrawnWhereTheStepFoundIt) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 100.0f, 1, 0);
    rig.group.setVelocity(1.0f, 0.0f, 0.0f);
    GlRecorder::instance().reset(false);
    rig.group.step(kWidth, kHeight, 1.0f, rig.random, rig.pulseRandom);
    // The move comes after the drawing, as it always has: the picture of a
    // step shows the disc before it.
    EXPECT_EQ(rig.group.drawnVertex(0).x, 300.0f);
    EXPECT_EQ(rig.group.vertex(0).x, 301.0f);
    // The second picture shows the place the first move reached, so the drawing stays one step
    // behind the vertices.
    rig.group.step(kWidth, kHeight, 1.0f, rig.random, rig.pulseRandom);
    EXPECT_EQ(rig.group.drawnVertex(0).x, 301.0f);
}

TEST(BigStarGroup, StretchingTheWidthMovesTheStarAndItsTrail) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 100.0f, 1, 1);
    rig.group.setVelocity(1.0f, 0.0f, 0.0f);
    GlRecorder::instance().reset(false);
    // Three frames put nine particles in the trail, so the stretch has live slots to move.
    for (int frame = 0; frame < 3; ++frame) rig.frame();
    // A copy, taken before the stretch, to compare with afterwards.
    const BigStarGroup before = rig.group;
    rig.group.stretchWidth(2.0f);
    // Doubling a float is exact here, so plain equality holds.
    EXPECT_EQ(rig.group.x(), 2.0f * before.x());
    EXPECT_EQ(rig.group.y(), before.y());
    // The disc keeps its shape.
    EXPECT_FLOAT_EQ(rig.group.vertex(1).x - rig.group.vertex(0).x,
                    before.vertex(1).x - before.vertex(0).x);
    for (int slot = 0; slot < BigStarGroup::kTrailSlots; ++slot) {
        ASSERT_EQ(rig.group.trailSlot(slot).x, 2.0f * before.trailSlot(slot).x);
    }
}

TEST(BigStarGroup, SteeringStopsAtTheLimitsComparedInDoublePrecision) {
    BigStarGroup group;
    group.initGroup(60.0f, 0, 0, 100, 1, 0);
    // From rest each steer adds 0.2, so five give about 1.0 and the sixth reaches the limit; a
    // seventh changes nothing.
    for (int step = 1; step <= 6; ++step) {
        group.steer(+1, -1, 0);
        if (step < 6) {
            EXPECT_LT(group.vx(), 1.2) << step;
        }
    }
    EXPECT_FLOAT_EQ(group.vx(), 1.2f);
    EXPECT_FLOAT_EQ(group.vy(), -1.2f);
    group.steer(+1, -1, 0);
    EXPECT_FLOAT_EQ(group.vx(), 1.2f);  // stays
    EXPECT_FLOAT_EQ(group.vy(), -1.2f);

    // Steps of 0.04. Ten of them add up to slightly less than 0.4 in float, so the limit check
    // lets an eleventh through, and the size velocity settles at 0.44.
    for (int step = 1; step <= 10; ++step) group.steer(0, 0, +1);
    EXPECT_LT(group.vsize(), 0.4);  // after ten steps just below 0.4
    group.steer(0, 0, +1);
    EXPECT_NEAR(group.vsize(), 0.44, 1e-6);
    group.steer(0, 0, +1);
    EXPECT_NEAR(group.vsize(), 0.44, 1e-6);
    // At the limit only steering further outwards is refused; one step back takes effect at once
    // on all three.
    group.steer(-1, +1, -1);
    EXPECT_NEAR(group.vx(), 1.0, 1e-6);
    EXPECT_NEAR(group.vy(), -1.0, 1e-6);
    EXPECT_NEAR(group.vsize(), 0.40, 1e-6);
}

TEST(BigStarGroup, TrailSpawnsThreePerFrameAndDrawsThemFromTheNextFrame) {
    Rig rig;
    // At size 150 a particle fades by 0.01 a frame from 0.8, so none dies within these ten frames
    // and the counts only grow.
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 150.0f, 1, 1);
    rig.group.setVelocity(1.0f, 0.5f, 0.0f);
    GlRecorder& gl = GlRecorder::instance();
    for (int frame = 1; frame <= 10; ++frame) {
        // Cleared for each frame, so the recording holds that frame's points alone.
        gl.reset();
        rig.frame();
        EXPECT_EQ(rig.group.liveParticleCount(), 3 * frame);
        ASSERT_EQ(gl.primitives.size(), 1u);
        EXPECT_EQ(gl.primitives[0].mode, static_cast<unsigned>(GL_POINTS));
        // The three born in this frame are not drawn yet: frame 1 sends an empty set of points,
        // and frame 10 sends 27 of its 30.
        EXPECT_EQ(gl.primitives[0].vertices.size(), static_cast<std::size_t>(3 * (frame - 1)));
    }
    // Slot order: the first frame filled slots 0 to 2.
    const TrailParticle& p = rig.group.trailSlot(0);
    EXPECT_GT(p.alpha, 0.0f);
    // Ten frames of three fill slots 0 to 29, so 30 is the first unused one.
    EXPECT_GT(rig.group.trailSlot(29).alpha, 0.0f);
    EXPECT_EQ(rig.group.trailSlot(30).alpha, 0.0f);
}

TEST(BigStarGroup, ParticlesStartNearTheCentreAgainstTheGroupsMotion) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 100.0f, 1, 1);
    rig.group.setVelocity(0.3f, -0.2f, 0.0f);
    GlRecorder::instance().reset(false);
    rig.frame();  // spawns from the set-up vertices around (300, 200)
    for (int slot = 0; slot < 3; ++slot) {
        const TrailParticle& p = rig.group.trailSlot(slot);
        EXPECT_FLOAT_EQ(p.alpha, 0.8f);
        EXPECT_FLOAT_EQ(p.vx, -0.3f);
        EXPECT_FLOAT_EQ(p.vy, 0.2f);
        EXPECT_EQ(p.birthSize, 100.0f);
        // A particle starts at most 0.18 of the radius from the centre on each axis, which is 10.8
        // here; the 0.01 allows for rounding.
        EXPECT_LE(std::fabs(p.x - 300.0f), 0.18f * 60.0f + 0.01f);
        EXPECT_LE(std::fabs(p.y - 200.0f), 0.18f * 60.0f + 0.01f);
    }
    // A copy and not a reference, because the next frame changes the slot.
    const TrailParticle first = rig.group.trailSlot(0);
    rig.frame();
    const TrailParticle& moved = rig.group.trailSlot(0);
    // A particle moves with its old velocity first and is slowed by 0.05 afterwards, so it travels
    // 0.3 although its velocity then reads 0.25.
    EXPECT_FLOAT_EQ(moved.x, first.x - 0.3f);
    EXPECT_FLOAT_EQ(moved.y, first.y + 0.2f);
    EXPECT_FLOAT_EQ(moved.vx, -0.25f);
    EXPECT_FLOAT_EQ(moved.vy, 0.15f);
    // Together with the frame above this makes five slowings since birth.
    for (int frame = 0; frame < 4; ++frame) rig.frame();
    // Slowing steps across zero: 0.2 - 5 * 0.05 = -0.05.
    EXPECT_NEAR(rig.group.trailSlot(0).vy, -0.05f, 1e-6);
}

TEST(BigStarGroup, ParticlesFadeByTheirBirthSize) {
    const struct {
        float size;
        float fade;
    } cases[] = {{10, 0.07f}, {19.9f, 0.07f}, {20, 0.06f}, {34, 0.06f},  {35, 0.05f},
                 {59, 0.05f}, {60, 0.03f},    {99, 0.03f}, {100, 0.01f}, {180, 0.01f}};
    GlRecorder::instance().reset(false);
    for (const auto& c : cases) {
        Rig rig;
        rig.group.initGroup(60.0f, 300.0f, 200.0f, c.size, 1, 1);
        // The first frame only creates the particles, at alpha 0.8; the second fades them once.
        rig.frame();
        rig.frame();
        EXPECT_FLOAT_EQ(rig.group.trailSlot(0).alpha, 0.8f - c.fade) << c.size;
    }
}

TEST(BigStarGroup, DeadParticlesAreReplacedWithinTheBudget) {
    Rig rig;
    // After 11 fades 0.8 - 0.77 = 0.03 is left, so the twelfth ends the particle.
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 10.0f, 1, 1);  // fades by 0.07: 12 frames
    GlRecorder::instance().reset(false);
    int most = 0;
    for (int frame = 0; frame < 400; ++frame) {
        rig.frame();
        most = std::max(most, rig.group.liveParticleCount());
    }
    // Each particle lives 12 frames, three are born per frame.
    EXPECT_EQ(most, 36);
    // A slot is reused the frame after its particle died: 39 slots suffice.
    for (int slot = 39; slot < BigStarGroup::kTrailSlots; ++slot) {
        EXPECT_EQ(rig.group.trailSlot(slot).alpha, 0.0f) << slot;
    }

    Rig big;
    big.group.initGroup(60.0f, 300.0f, 200.0f, 150.0f, 1, 1);  // 80 frames each
    // Far more than one lifetime, so births and deaths are in balance at 80 * 3 = 240.
    for (int frame = 0; frame < 400; ++frame) big.frame();
    EXPECT_EQ(big.group.liveParticleCount(), 240);
}

TEST(BigStarGroup, TwinklingPointsAreBrighterWithoutChangingTheirFade) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 150.0f, 1, 1);
    GlRecorder& gl = GlRecorder::instance();
    int twinkles = 0;
    int points = 0;
    for (int frame = 0; frame < 60; ++frame) {
        gl.reset();
        rig.frame();
        for (const auto& v : gl.primitives.at(0).vertices) {
            // Find the particle drawn here: its stored alpha is unchanged.
            int slot = 0;
            // draw sends the stored positions unchanged, and nothing moves between the draw and
            // this search, so exact equality finds the slot.
            while (slot < BigStarGroup::kTrailSlots &&
                   (rig.group.trailSlot(slot).x != v.x || rig.group.trailSlot(slot).y != v.y)) {
                ++slot;
            }
            ASSERT_LT(slot, BigStarGroup::kTrailSlots);
            const float stored = rig.group.trailSlot(slot).alpha;
            // A twinkle adds exactly 0.25 to the alpha sent and leaves the stored one alone.
            ASSERT_TRUE(v.colour[3] == stored || v.colour[3] == stored + 0.25f);
            twinkles += v.colour[3] != stored ? 1 : 0;
            ++points;
        }
    }
    // No particle dies in these 60 frames, so 5310 points are counted, of which about one in
    // twenty should twinkle.
    EXPECT_NEAR(static_cast<double>(twinkles) / points, 0.05, 0.03);
}

TEST(BigStarGroup, WithoutTrailsNoPointsAreSentAndNoSlotIsUsed) {
    Rig rig;
    // The last argument, 0, turns the trail off.
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 150.0f, 3, 0);
    GlRecorder& gl = GlRecorder::instance();
    gl.reset();
    for (int frame = 0; frame < 5; ++frame) rig.frame();
    // Holds although the disc is drawn in each frame: it goes through DrawArrays, which shows up
    // in calls.
    EXPECT_TRUE(gl.primitives.empty());
    EXPECT_EQ(rig.group.liveParticleCount(), 0);
}

TEST(BigStarGroup, DiscIsOneTexturedFanThatSwitchesItsStateOffAgain) {
    Rig rig;
    rig.group.initGroup(60.0f, 300.0f, 200.0f, 150.0f, 3, 0);
    GlRecorder& gl = GlRecorder::instance();
    gl.reset();
    rig.frame();
    int fans = 0;
    for (const auto& call : gl.calls) {
        if (call.op == GlOp::DrawArrays) {
            ++fans;
            EXPECT_EQ(call.e0, static_cast<unsigned>(GL_TRIANGLE_FAN));
            EXPECT_EQ(call.i1, 42);
            EXPECT_EQ(call.f[0], 7.0f);  // drawn with the given texture bound
        }
    }
    EXPECT_EQ(fans, 1);
    EXPECT_EQ(gl.enabled.count(GL_TEXTURE_2D), 0u);
    EXPECT_EQ(gl.clientEnabled.count(GL_TEXTURE_COORD_ARRAY), 0u);
}

// The star textures lie after the backgrounds, whatever their number: no
// background's slot or texture is a star's.
TEST(BigStarTextures, LieAfterTheBackgroundsAndShareNoSlot) {
    EXPECT_EQ(BigStarGroup::textureSlot(1), kBackgroundCount);
    EXPECT_EQ(BigStarGroup::textureSlot(4), kBackgroundCount + 3);
    EXPECT_EQ(BigStarGroup::textureSlot(9), kBackgroundCount + 3);
    EXPECT_EQ(BigStarGroup::textureSlot(0), kBackgroundCount + 3);
    for (int index = 1; index <= 4; ++index) {
        const int slot = BigStarGroup::textureSlot(index);
        ASSERT_LT(slot, TextureSet::kSlots);
        EXPECT_EQ(TextureSet::kResourceIds[slot], TextureSet::kStarTextures[index - 1]);
        for (const BackgroundDescription& background : kBackgrounds) {
            EXPECT_NE(background.textureResource, TextureSet::kResourceIds[slot]) << background.name;
        }
    }
    for (int number = 0; number < kBackgroundCount; ++number) {
        EXPECT_EQ(TextureSet::kResourceIds[number], kBackgrounds[number].textureResource);
    }
}

}  // namespace
}  // namespace zenlith
