// Prints the CPU time per frame of the scene's own work: one step and one
// picture with the recording GL layer in counting mode, so no driver time is
// included.
#include <time.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"

namespace {

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
    using namespace zenlith;
    std::printf(
        "scene CPU work per frame, 400 stars, 8 big stars with trails, background 7"
        " (target under 0.2 ms):\n");
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{2560, 1440}}) {
        SceneParameters p = testing::busiestParameters();
        p.screenWidth = static_cast<float>(width);
        p.screenHeight = static_cast<float>(height);
        testing::FakeClock clock(1);
        testing::FakeResources resources;
        testing::CountingSwap swap;
        testing::GlRecorder::instance().reset(false);
        auto scene = std::make_unique<Scene>(p, clock, resources, swap);
        scene->setUpScene();

        // Warm up until the trails are full, then measure.
        for (int f = 0; f < 2000; ++f) scene->drawFrame();
        constexpr int kFrames = 20000;
        const std::uint64_t callsBefore = testing::GlRecorder::instance().callCount;
        const double start = cpuSeconds();
        for (int f = 0; f < kFrames; ++f) {
            if (f % 60 == 0) clock.setSeconds(clock.calendarTime() + 1);
            scene->drawFrame();
        }
        const double seconds = cpuSeconds() - start;
        const double calls =
            static_cast<double>(testing::GlRecorder::instance().callCount - callsBefore) / kFrames;
        std::printf("  %4dx%-4d  %.4f ms per frame, %.0f GL calls per frame\n", width, height,
                    1000.0 * seconds / kFrames, calls);
    }
    return 0;
}
