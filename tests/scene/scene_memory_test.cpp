#include <gtest/gtest.h>

#include <memory>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"
#include "tests/support/allocation_counter.h"

namespace zenlith {
namespace {

using testing::CountingSwap;
using testing::FakeClock;
using testing::FakeResources;
using testing::GlRecorder;

TEST(SceneMemory, HundredThousandFramesWithTrailsAllocateNothing) {
    const SceneParameters p = testing::busiestParameters();
    FakeClock clock(3);
    FakeResources resources;
    CountingSwap swap;
    GlRecorder::instance().reset(false);
    auto scene = std::make_unique<Scene>(p, clock, resources, swap);
    scene->setUpScene();

    int mostParticles = 0;
    testing::startCountingAllocations();
    for (int frame = 1; frame <= 100000; ++frame) {
        // The calendar second changes now and then, as it would at 60 frames a second.
        if (frame % 60 == 0) clock.setSeconds(clock.calendarTime() + 1);
        scene->drawFrame();
        if (frame % 1000 == 0) {
            for (int g = 0; g < Scene::kGroups; ++g) {
                mostParticles = std::max(mostParticles, scene->group(g).liveParticleCount());
            }
        }
    }
    EXPECT_EQ(testing::stopCountingAllocations(), 0);
    EXPECT_EQ(swap.swaps, 100000);
    EXPECT_GT(mostParticles, 0);
    EXPECT_LE(mostParticles, BigStarGroup::kTrailSlots);
}

}  // namespace
}  // namespace zenlith
