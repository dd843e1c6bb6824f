// Prints how long the scene takes to reach 7 days of steps without drawing,
// and the extreme values of its state over a billion steps (default
// settings at 640 x 480, 60 steps a second of calendar time), looked at
// every 100,000 steps.
// usage: scene_long_run_benchmark [STEPS]
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_run.h"

namespace {

using namespace zenlith;
using testing::SceneRun;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Range {
    double low = INFINITY;
    double high = -INFINITY;
    void add(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

void timeSevenDays() {
    constexpr std::int64_t kSevenDays = 7LL * 24 * 3600 * 60;
    std::printf("steps without drawing to frame %lld (7 days at 60 steps a second):\n",
                static_cast<long long>(kSevenDays));
    SceneParameters busiest = testing::busiestParameters();
    busiest.screenWidth = 640;
    busiest.screenHeight = 480;
    for (const auto& [name, p] : {std::pair{"default settings", SceneParameters{}},
                                  std::pair{"400 stars, 8 big stars", busiest}}) {
        SceneRun run(p, 0);
        const double start = cpuSeconds();
        run.scene->fastForward(kSevenDays - 1);
        std::printf("  %-24s %6.2f s\n", name, cpuSeconds() - start);
    }
}

void printExtremes(std::int64_t steps) {
    constexpr std::int64_t kLook = 100'000;
    SceneParameters p;
    SceneRun run(p, 0);
    const Scene& scene = *run.scene;
    Range x, y, size, speed, growth, pulse, trailReach, dotX, dotY, sparkleX, sparkleY, path,
        travel, phase, steering;
    int fewestInACell = 400;
    const double start = cpuSeconds();
    for (std::int64_t done = 0; done < steps; done += kLook) {
        run.scene->fastForward(std::min(kLook, steps - done));
        for (int g = 0; g < p.largeStarCount; ++g) {
            const BigStarGroup& star = scene.group(g);
            x.add(star.x());
            y.add(star.y());
            size.add(star.size());
            speed.add(std::max(std::fabs(star.vx()), std::fabs(star.vy())));
            growth.add(std::fabs(star.vsize()));
            pulse.add(star.pulse());
            for (int slot = 0; slot < BigStarGroup::kTrailSlots; ++slot) {
                const TrailParticle& particle = star.trailSlot(slot);
                if (!particle.alive()) continue;
                trailReach.add(std::hypot(particle.x - star.x(), particle.y - star.y()));
            }
        }
        int cells[16] = {};
        for (int i = 0; i < p.smallStarCount; ++i) {
            const Vertex2 dot = scene.smallStars().dot(i);
            dotX.add(dot.x);
            dotY.add(dot.y);
            const int column = std::clamp(static_cast<int>(4.0f * dot.x / scene.unitsWide()), 0, 3);
            const int row = std::clamp(static_cast<int>(4.0f * dot.y / Scene::kUnitsHigh), 0, 3);
            ++cells[row * 4 + column];
        }
        fewestInACell = std::min(fewestInACell, *std::min_element(cells, cells + 16));
        for (int s = 0; s < SmallStarField::kSparkles; ++s) {
            sparkleX.add(scene.smallStars().sparkleVertex(s, 0).x);
            sparkleY.add(scene.smallStars().sparkleVertex(s, 0).y);
        }
        path.add(scene.driftPath().parameter());
        travel.add(scene.tunnel().travel());
        phase.add(scene.tunnel().phase());
        steering.add(scene.steering().frameCounter());
    }
    std::printf("state over %lld steps (default settings, 640 x 480), looked at every %lld steps,"
                " %.0f s:\n",
                static_cast<long long>(steps), static_cast<long long>(kLook),
                cpuSeconds() - start);
    const auto row = [](const char* name, const Range& r, const char* bounds) {
        std::printf("  %-34s %10.3f %10.3f   (%s)\n", name, r.low, r.high, bounds);
    };
    row("big star x", x, "-101.4 to 741.4");
    row("big star y", y, "-101.4 to 581.4");
    row("big star size", size, "4.56 to 200.44");
    row("big star speed, largest axis", speed, "at most 1.4");
    row("big star growth", growth, "at most 0.44");
    row("big star pulse", pulse, "84 to 100");
    row("trail particle from its star", trailReach, "a disc and a short drift");
    row("dot x", dotX, "0 to 640");
    row("dot y", dotY, "0 to 480");
    row("sparkle centre x", sparkleX, "about 0 to 640");
    row("sparkle centre y", sparkleY, "about 0 to 480");
    row("drift path parameter", path, "1 to 28000");
    row("tunnel travel", travel, "20 to 15420");
    row("tunnel phase", phase, "0 to 89");
    row("steering counter", steering, "0 to 20");
    std::printf("  %-34s %10d              (25 when even)\n", "fewest dots on a 16th of the screen",
                fewestInACell);
    std::printf("  %-34s %10lld\n", "steps counted",
                static_cast<long long>(scene.stepCount()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t steps = argc > 1 ? std::atoll(argv[1]) : 1'000'000'000LL;
    testing::GlRecorder::instance().reset(false);
    timeSevenDays();
    printExtremes(steps);
    return 0;
}
