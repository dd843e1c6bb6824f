// A scene per monitor in one window: where each monitor's picture goes,
// how the scenes are drawn into their parts of the window, how they follow
// a change of the window or its monitors, and that their frames allocate
// nothing. The scenes draw into the recording GL layer.
#include "shell/monitor_scenes.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"
#include "tests/support/allocation_counter.h"

namespace zenlith {
namespace {

using testing::GlCall;
using testing::GlOp;
using testing::GlRecorder;

// The monitors as a window over the whole desktop sees them: the Windows
// window over the virtual screen, X11's over the root.
TEST(MonitorLayout, MonitorsInTheWindowsPixels) {
    const struct {
        const char* what;
        WindowArea window;
        std::vector<WindowArea> monitors;
        std::vector<WindowArea> expected;
    } cases[] = {
        {"one monitor", {0, 0, 1920, 1080}, {{0, 0, 1920, 1080}}, {{0, 0, 1920, 1080}}},
        {"a second monitor left of the primary, the desktop starting at -1280",
         {-1280, 0, 3200, 1080},
         {{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}},
         {{1280, 0, 1920, 1080}, {0, 56, 1280, 1024}}},
        {"the window over the primary's mode only", {0, 0, 640, 480},
         {{0, 0, 640, 480}, {640, 0, 1280, 1024}}, {{0, 0, 640, 480}}},
        {"a monitor past the window's edge", {0, 0, 1024, 768},
         {{0, 0, 400, 768}, {400, 168, 1024, 600}}, {{0, 0, 400, 768}, {400, 168, 624, 600}}},
        {"no monitor", {0, 0, 800, 600}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monitorsInWindow(c.window, c.monitors), c.expected) << c.what;
    }
}

TEST(MonitorLayout, ViewportsCountFromTheBottomAndRepeatNone) {
    const struct {
        const char* what;
        WindowSize window;
        std::vector<WindowArea> monitors;
        std::vector<Viewport> expected;
    } cases[] = {
        {"none known: the whole window", {800, 600}, {}, {{0, 0, 800, 600}}},
        {"one", {1024, 768}, {{0, 0, 1024, 768}}, {{0, 0, 1024, 768}}},
        {"two side by side", {2560, 1024}, {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}},
         {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}}},
        {"a smaller one at the top right", {3200, 1200},
         {{0, 0, 1920, 1200}, {1920, 0, 1280, 1024}},
         {{0, 0, 1920, 1200}, {1920, 176, 1280, 1024}}},
        {"a mirrored monitor shows one picture", {1920, 1080},
         {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{0, 0, 1920, 1080}}},
        {"above one another", {1280, 2048}, {{0, 0, 1280, 1024}, {0, 1024, 1280, 1024}},
         {{0, 1024, 1280, 1024}, {0, 0, 1280, 1024}}},
        {"one outside the window, one past its edge", {1024, 768},
         {{2000, 0, 800, 600}, {-100, -50, 600, 400}}, {{0, 418, 500, 350}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonitorScenes::viewportsFor(c.window, c.monitors), c.expected) << c.what;
    }
    std::vector<WindowArea> many;
    for (int i = 0; i < 20; ++i) many.push_back({i * 100, 0, 100, 100});
    EXPECT_EQ(MonitorScenes::viewportsFor({2000, 100}, many).size(),
              static_cast<std::size_t>(MonitorScenes::kMaxScenes));
}

class MonitorScenesTest : public ::testing::Test {
  protected:
    MonitorScenesTest() : scenes(parameters(), clock, resources, swap) {
        GlRecorder::instance().reset(true);
    }
    ~MonitorScenesTest() override { GlRecorder::instance().reset(false); }

    static SceneParameters parameters() {
        SceneParameters p;
        p.smallStarCount = 100;
        p.largeStarCount = 4;
        return p;
    }
    std::vector<GlCall> callsOf(GlOp op) const {
        std::vector<GlCall> found;
        for (const GlCall& call : GlRecorder::instance().calls) {
            if (call.op == op) found.push_back(call);
        }
        return found;
    }

    testing::FakeClock clock{12345};
    testing::FakeResources resources;
    testing::CountingSwap swap;
    MonitorScenes scenes;
};

TEST_F(MonitorScenesTest, OneMonitorDrawsAsTheSceneDoesItself) {
    scenes.layOut({1024, 768}, {{0, 0, 1024, 768}});
    GlRecorder::instance().calls.clear();
    scenes.step();
    scenes.draw();
    EXPECT_EQ(swap.swaps, 1);
    EXPECT_TRUE(callsOf(GlOp::Viewport).empty());
    EXPECT_TRUE(callsOf(GlOp::Scissor).empty());
    EXPECT_FLOAT_EQ(scenes.scene(0).unitsWide(), 640.0f);
}

TEST_F(MonitorScenesTest, TwoMonitorsEachTheirOwnSceneInTheirOwnPart) {
    scenes.layOut({3200, 1200}, {{0, 0, 1920, 1200}, {1920, 0, 1280, 1024}});
    ASSERT_EQ(scenes.scenesShown(), 2);
    // Each set up at its monitor's size, with textures of its own.
    EXPECT_EQ(callsOf(GlOp::GenTextures).size(), 2u);
    EXPECT_FLOAT_EQ(scenes.scene(0).unitsWide(), 768.0f);
    EXPECT_FLOAT_EQ(scenes.scene(1).unitsWide(), 600.0f);
    // Not twins: their own start.
    EXPECT_NE(scenes.scene(0).group(0).x(), scenes.scene(1).group(0).x());

    GlRecorder::instance().calls.clear();
    scenes.step();
    scenes.draw();
    EXPECT_EQ(swap.swaps, 1);
    const std::vector<GlCall> viewports = callsOf(GlOp::Viewport);
    const std::vector<GlCall> scissors = callsOf(GlOp::Scissor);
    const std::vector<GlCall> projections = callsOf(GlOp::Ortho2D);
    ASSERT_EQ(viewports.size(), 3u);  // each monitor's, then the whole window's again
    ASSERT_EQ(scissors.size(), 2u);
    ASSERT_EQ(projections.size(), 2u);
    const struct {
        int x, y;
        float width, height, unitsWide;
    } parts[] = {{0, 0, 1920, 1200, 768}, {1920, 176, 1280, 1024, 600}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        for (const GlCall& call : {viewports[i], scissors[i]}) {
            EXPECT_EQ(call.i0, parts[i].x);
            EXPECT_EQ(call.i1, parts[i].y);
            EXPECT_FLOAT_EQ(call.f[0], parts[i].width);
            EXPECT_FLOAT_EQ(call.f[1], parts[i].height);
        }
        EXPECT_FLOAT_EQ(projections[i].f[1], parts[i].unitsWide);
        EXPECT_FLOAT_EQ(projections[i].f[3], Scene::kUnitsHigh);
    }
    EXPECT_FLOAT_EQ(viewports[2].f[0], 3200.0f);
    // Below the smaller monitor lies a strip of no monitor: cleared to black
    // once, before the scenes' own clears inside their scissors.
    EXPECT_EQ(callsOf(GlOp::Clear).size(), 3u);
}

TEST_F(MonitorScenesTest, MonitorsThatFillTheWindowNeedNoClearOfTheirOwn) {
    scenes.layOut({2560, 1024}, {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}});
    GlRecorder::instance().calls.clear();
    scenes.draw();
    EXPECT_EQ(callsOf(GlOp::Clear).size(), 2u);
}

// The window or its monitors change: the scenes keep their motion, a new
// monitor gets a scene, and one monitor again draws as the scene itself does.
TEST_F(MonitorScenesTest, FollowsTheMonitorsAsTheyChange) {
    scenes.layOut({1280, 1024}, {{0, 0, 1280, 1024}});
    for (int i = 0; i < 10; ++i) scenes.step();
    scenes.layOut({2560, 1024}, {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}});
    ASSERT_EQ(scenes.scenesShown(), 2);
    scenes.step();
    EXPECT_EQ(scenes.scene(0).stepCount(), 11);
    EXPECT_EQ(scenes.scene(1).stepCount(), 1);

    GlRecorder::instance().calls.clear();
    scenes.layOut({1600, 1200}, {{0, 0, 1600, 1200}});
    ASSERT_EQ(scenes.scenesShown(), 1);
    // The scene's own viewport and projection over the window again.
    const std::vector<GlCall> viewports = callsOf(GlOp::Viewport);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_FLOAT_EQ(viewports[0].f[0], 1600.0f);
    EXPECT_FLOAT_EQ(scenes.scene(0).unitsWide(), 640.0f);
    scenes.step();
    EXPECT_EQ(scenes.scene(0).stepCount(), 12);
    EXPECT_EQ(scenes.scene(1).stepCount(), 1);  // resting

    scenes.layOut({2560, 1024}, {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}});
    EXPECT_EQ(callsOf(GlOp::GenTextures).size(), 0u);  // no scene made anew
}

TEST_F(MonitorScenesTest, FramesOnTwoMonitorsAllocateNothing) {
    scenes.layOut({2560, 1024}, {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}});
    GlRecorder::instance().reset(false);
    testing::startCountingAllocations();
    for (int frame = 0; frame < 2000; ++frame) {
        scenes.step();
        scenes.draw();
    }
    EXPECT_EQ(testing::stopCountingAllocations(), 0);
    EXPECT_EQ(swap.swaps, 2000);
}

}  // namespace
}  // namespace zenlith
