#pragma once

#include <cstdint>
#include <memory>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"
#include "tools/snapshot/stepped_clock.h"

namespace zenlith::testing {

// A scene set up on a clock of its own that moves a step at a time, as the
// snapshot tool steps it, with textures that are never loaded and a swap
// that only counts. ticks: the tick count at the start (it picks the random
// background).
struct SceneRun {
    explicit SceneRun(const SceneParameters& p, std::uint32_t ticks,
                      std::int64_t stepsPerSecond = 60)
        : clock(ticks, 1'000'000'000, stepsPerSecond) {
        GlRecorder::instance().reset(false);
        scene = std::make_unique<Scene>(p, clock, resources, swap);
        clock.follow(*scene);
        scene->setUpScene();
    }

    SteppedClock clock;
    FakeResources resources;
    CountingSwap swap;
    std::unique_ptr<Scene> scene;
};

}  // namespace zenlith::testing
