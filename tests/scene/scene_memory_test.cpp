#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"

// Counts every allocation of this test program while counting is on, so that
// a run of frames can show it allocates nothing.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    counting = true;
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
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(swap.swaps, 100000);
    EXPECT_GT(mostParticles, 0);
    EXPECT_LE(mostParticles, BigStarGroup::kTrailSlots);
}

}  // namespace
}  // namespace zenlith
