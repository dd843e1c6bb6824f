// A scene moved on by fastForward draws what the same scene draws after as
// many steps, and goes on from there alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_run.h"

namespace zenlith {
namespace {

using testing::GlRecorder;
using testing::SceneRun;

// The tick count each run starts at.
constexpr std::uint32_t kTicks = 5;

struct Picture {
    std::vector<GlRecorder::Primitive> primitives;
    std::vector<GlRecorder::Primitive> arrayDraws;
};

// The GL calls of one picture of the scene as it stands: every vertex with
// its colour and texture coordinates.
Picture pictureOf(const Scene& scene) {
    GlRecorder::instance().reset(true);
    const_cast<Scene&>(scene).draw();
    Picture picture{GlRecorder::instance().primitives, GlRecorder::instance().arrayDraws};
    GlRecorder::instance().reset(false);
    return picture;
}

void expectSamePrimitives(const std::vector<GlRecorder::Primitive>& expected,
                          const std::vector<GlRecorder::Primitive>& actual,
                          const std::string& what) {
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        const auto& a = expected[p];
        const auto& b = actual[p];
        ASSERT_EQ(a.mode, b.mode) << what << " " << p;
        ASSERT_EQ(a.texture, b.texture) << what << " " << p;
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << what << " " << p;
        for (std::size_t v = 0; v < a.vertices.size(); ++v) {
            const auto& x = a.vertices[v];
            const auto& y = b.vertices[v];
            const bool same = x.x == y.x && x.y == y.y && x.s == y.s && x.t == y.t &&
                              x.colour[0] == y.colour[0] && x.colour[1] == y.colour[1] &&
                              x.colour[2] == y.colour[2] && x.colour[3] == y.colour[3];
            ASSERT_TRUE(same) << what << ": primitive " << p << " vertex " << v << " at ("
                              << x.x << ", " << x.y << ") alpha " << x.colour[3]
                              << ", fast forward (" << y.x << ", " << y.y << ") alpha "
                              << y.colour[3];
        }
    }
}

void expectSamePicture(const Scene& stepped, const Scene& skipped, const std::string& what) {
    const Picture a = pictureOf(stepped);
    const Picture b = pictureOf(skipped);
    expectSamePrimitives(a.primitives, b.primitives, what + ", immediate");
    expectSamePrimitives(a.arrayDraws, b.arrayDraws, what + ", arrays");
}

// What the picture does not show but the next steps use.
void expectSameState(const Scene& stepped, const Scene& skipped, const std::string& what) {
    EXPECT_EQ(stepped.stepCount(), skipped.stepCount()) << what;
    EXPECT_EQ(stepped.steering().frameCounter(), skipped.steering().frameCounter()) << what;
    EXPECT_EQ(stepped.driftPath().parameter(), skipped.driftPath().parameter()) << what;
    EXPECT_EQ(stepped.tunnel().travel(), skipped.tunnel().travel()) << what;
    EXPECT_EQ(stepped.tunnel().phase(), skipped.tunnel().phase()) << what;
    for (int g = 0; g < Scene::kGroups; ++g) {
        const BigStarGroup& a = stepped.group(g);
        const BigStarGroup& b = skipped.group(g);
        const std::string group = what + ", group " + std::to_string(g);
        EXPECT_EQ(a.x(), b.x()) << group;
        EXPECT_EQ(a.y(), b.y()) << group;
        EXPECT_EQ(a.size(), b.size()) << group;
        EXPECT_EQ(a.vx(), b.vx()) << group;
        EXPECT_EQ(a.vy(), b.vy()) << group;
        EXPECT_EQ(a.vsize(), b.vsize()) << group;
        EXPECT_EQ(a.pulse(), b.pulse()) << group;
        EXPECT_EQ(a.pulseDepth(), b.pulseDepth()) << group;
        for (int slot = 0; slot < BigStarGroup::kTrailSlots; ++slot) {
            const TrailParticle& p = a.trailSlot(slot);
            const TrailParticle& q = b.trailSlot(slot);
            ASSERT_EQ(p.alive(), q.alive()) << group << " slot " << slot;
            if (!p.alive()) continue;
            ASSERT_EQ(p.alpha, q.alpha) << group << " slot " << slot;
            ASSERT_EQ(p.birthSize, q.birthSize) << group << " slot " << slot;
            ASSERT_EQ(p.x, q.x) << group << " slot " << slot;
            ASSERT_EQ(p.y, q.y) << group << " slot " << slot;
            ASSERT_EQ(p.vx, q.vx) << group << " slot " << slot;
            ASSERT_EQ(p.vy, q.vy) << group << " slot " << slot;
        }
    }
}

struct Case {
    const char* name;
    int background;
    int showBackground;
    float speed;
    int bigStars;
    int trails;
    int moveRandom;
    int width;
    int height;
    std::vector<long> chunks;  // fastForward calls, in order
};

// Steps around the full steps at the end (81), the tunnel's new start (772),
// the drift path's loop (5600 steps at speed 5, 27999 at 1), fixed and
// steered velocities, and a fast forward that starts from a trail in full
// flow.
const Case kCases[] = {
    {"few steps", 7, 1, 1.0f, 4, 1, 1, 640, 480, {1, 80, 1, 1, 2}},
    {"steered, tunnel", 7, 1, 1.0f, 4, 1, 1, 640, 480, {5000}},
    {"fixed velocities", 4, 1, 2.0f, 8, 1, 0, 640, 480, {3000}},
    {"two drift loops", 6, 1, 5.0f, 8, 1, 1, 1920, 1080, {12000}},
    {"in parts", 3, 1, 0.5f, 6, 1, 1, 800, 600, {1700, 300, 2500}},
    {"fixed, in parts", 5, 1, 3.0f, 5, 1, 0, 640, 480, {900, 1234}},
    {"still, no trails", 0, 1, 1.0f, 8, 0, 1, 640, 480, {2000}},
    {"no background, still stars", 7, 0, 0.0f, 3, 1, 1, 1024, 768, {2000}},
    {"no big stars", 2, 1, 1.0f, 0, 1, 1, 640, 480, {1500}},
    {"fixed, no big stars", 7, 1, 1.0f, 0, 1, 0, 640, 480, {700, 900}},
};

TEST(SceneFastForward, DrawsWhatAsManyStepsDrawAndGoesOnAlike) {
    for (const Case& c : kCases) {
        SceneParameters p;
        p.backgroundNumber = c.background;
        p.showBackground = c.showBackground;
        p.smallStarSpeed = c.speed;
        p.smallStarCount = 400;
        p.largeStarCount = c.bigStars;
        p.showTrails = c.trails;
        p.moveRandom = c.moveRandom;
        p.screenWidth = static_cast<float>(c.width);
        p.screenHeight = static_cast<float>(c.height);
        SceneRun stepped(p, kTicks);
        SceneRun skipped(p, kTicks);
        long steps = 0;
        for (const long chunk : c.chunks) {
            skipped.scene->fastForward(chunk);
            for (long s = 0; s < chunk; ++s) stepped.scene->step();
            steps += chunk;
            const std::string what = std::string(c.name) + " after " + std::to_string(steps);
            expectSameState(*stepped.scene, *skipped.scene, what);
            expectSamePicture(*stepped.scene, *skipped.scene, what);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // The random generators and the trails go on alike.
        for (int s = 0; s < 100; ++s) {
            stepped.scene->step();
            skipped.scene->step();
        }
        const std::string what = std::string(c.name) + " a hundred steps later";
        expectSameState(*stepped.scene, *skipped.scene, what);
        expectSamePicture(*stepped.scene, *skipped.scene, what);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace zenlith
