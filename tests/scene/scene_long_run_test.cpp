// A saver runs for days: whatever the scene accumulates stays within its
// bounds, and step 10^9 looks like step 10^3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_run.h"

namespace zenlith {
namespace {

using testing::SceneRun;

// The tick count each run starts at.
constexpr std::uint32_t kTicks = 9;

// How far past an edge or a size limit a star may get: one step at the
// highest speed the steering's sums reach (1.2 and one more nudge of 0.2,
// 0.4 and one of 0.04).
constexpr float kSpeedLimit = 1.4f;
constexpr float kGrowthLimit = 0.44f;

void expectWithinBounds(const Scene& scene, const std::string& when) {
    const float width = scene.unitsWide();
    const float height = Scene::kUnitsHigh;
    for (int g = 0; g < scene.parameters().largeStarCount; ++g) {
        const BigStarGroup& star = scene.group(g);
        const std::string which = when + ", big star " + std::to_string(g);
        EXPECT_GE(star.x(), -100.0f - kSpeedLimit) << which;
        EXPECT_LE(star.x(), width + 100.0f + kSpeedLimit) << which;
        EXPECT_GE(star.y(), -100.0f - kSpeedLimit) << which;
        EXPECT_LE(star.y(), height + 100.0f + kSpeedLimit) << which;
        EXPECT_GE(star.size(), 5.0f - kGrowthLimit) << which;
        EXPECT_LE(star.size(), 200.0f + kGrowthLimit) << which;
        EXPECT_LE(std::fabs(star.vx()), kSpeedLimit) << which;
        EXPECT_LE(std::fabs(star.vy()), kSpeedLimit) << which;
        EXPECT_LE(std::fabs(star.vsize()), kGrowthLimit) << which;
        EXPECT_GE(star.pulse(), 84.0f) << which;
        EXPECT_LE(star.pulse(), 100.0f) << which;
        for (int slot = 0; slot < BigStarGroup::kTrailSlots; ++slot) {
            const TrailParticle& particle = star.trailSlot(slot);
            if (!particle.alive()) continue;
            ASSERT_LE(particle.alpha, TrailParticle::kBirthAlpha) << which;
            // Born within 18 % of the way to the rim (22 units at the
            // largest), it drifts some 20 units, and the star moves on at
            // most 1.4 a step for its 80 steps.
            ASSERT_LT(std::fabs(particle.x - star.x()), 160.0f) << which;
            ASSERT_LT(std::fabs(particle.y - star.y()), 160.0f) << which;
        }
    }
    const SmallStarField& stars = scene.smallStars();
    for (int i = 0; i < scene.parameters().smallStarCount; ++i) {
        const Vertex2 dot = stars.dot(i);
        ASSERT_TRUE(dot.x >= 0.0f && dot.x <= width && dot.y >= 0.0f && dot.y <= height)
            << when << ", dot " << i << " at " << dot.x << ", " << dot.y;
    }
    for (int s = 0; s < SmallStarField::kSparkles; ++s) {
        // A sparkle is put back the step after its centre left the screen.
        const Vertex2 centre = stars.sparkleVertex(s, 0);
        ASSERT_TRUE(centre.x > -10.0f && centre.x < width + 10.0f && centre.y > -10.0f &&
                    centre.y < height + 10.0f)
            << when << ", sparkle " << s << " at " << centre.x << ", " << centre.y;
    }
    const DriftPath& path = scene.driftPath();
    EXPECT_GE(path.parameter(), DriftPath::kStart) << when;
    EXPECT_LT(path.parameter(), DriftPath::kEnd) << when;
    const Tunnel& tunnel = scene.tunnel();
    EXPECT_GE(tunnel.travel(), 0) << when;
    EXPECT_LT(static_cast<float>(tunnel.travel()), Tunnel::kLength) << when;
    EXPECT_GE(tunnel.phase(), 0) << when;
    EXPECT_LT(tunnel.phase(), Tunnel::kRings) << when;
    for (int r = 0; r < Tunnel::kRings; ++r) {
        const float ahead = tunnel.point(r, 0).z - static_cast<float>(tunnel.travel());
        ASSERT_TRUE(ahead > -250.0f && ahead < Tunnel::kLength) << when << ", ring " << r;
    }
    EXPECT_GE(scene.steering().frameCounter(), 0) << when;
    EXPECT_LE(scene.steering().frameCounter(), StarSteering::kInterval) << when;
}

// The dots on each sixteenth of the screen: a field spread as at set-up has
// about one sixteenth of them on each.
std::array<int, 16> dotsByCell(const Scene& scene) {
    std::array<int, 16> cells{};
    for (int i = 0; i < scene.parameters().smallStarCount; ++i) {
        const Vertex2 dot = scene.smallStars().dot(i);
        const int column = std::min(3, static_cast<int>(4.0f * dot.x / scene.unitsWide()));
        const int row = std::min(3, static_cast<int>(4.0f * dot.y / Scene::kUnitsHigh));
        ++cells[row * 4 + column];
    }
    return cells;
}

struct LongRunCase {
    const char* name;
    float speed;
    int moveRandom;
    int trails;
    int width;
    int height;
    std::int64_t stepsPerSecond;  // of the calendar clock that seeds the steering
    std::int64_t steps;
};

// Steering seeded anew at every steering (a star that stayed past an edge
// when a nudge slowed it there wandered off within 250 000 steps; the trails,
// which do not steer, are left out there to keep it quick), and at 60 steps a
// second (three steerings a second alike).
const LongRunCase kLongRuns[] = {
    {"steered, a seed every steering", 1.0f, 1, 0, 640, 480, 21, 400'000},
    {"steered, 1920 x 1080", 5.0f, 1, 1, 1920, 1080, 60, 100'000},
    {"fixed velocities", 0.5f, 0, 1, 800, 600, 60, 100'000},
};

TEST(SceneLongRun, EveryStateStaysWithinItsBoundsOverHoursOfSteps) {
    constexpr std::int64_t kSample = 10'000;
    for (const LongRunCase& c : kLongRuns) {
        SceneParameters p = testing::busiestParameters();
        p.smallStarSpeed = c.speed;
        p.moveRandom = c.moveRandom;
        p.showTrails = c.trails;
        p.screenWidth = static_cast<float>(c.width);
        p.screenHeight = static_cast<float>(c.height);
        SceneRun run(p, kTicks, c.stepsPerSecond);
        for (std::int64_t steps = kSample; steps <= c.steps; steps += kSample) {
            run.scene->fastForward(kSample);
            expectWithinBounds(*run.scene, std::string(c.name) + ", step " +
                                               std::to_string(steps));
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_EQ(run.scene->stepCount(), c.steps);
    }
}

// Without big stars every part of the scene goes round in loops of its own,
// which the fast forward takes whole: a billion steps at once. The field then
// is as spread as ever, not bunched: about a sixteenth of the dots on each
// sixteenth of the screen (25 of 400).
TEST(SceneLongRun, ABillionStepsOnTheFieldIsSpreadAsAtTheStart) {
    SceneParameters p;
    p.smallStarCount = 400;
    p.largeStarCount = 0;
    for (const std::int64_t steps : {0LL, 1'000'000'000LL, 1'000'000'000LL + 12'345}) {
        SceneRun run(p, kTicks);
        run.scene->fastForward(steps);
        const std::string when = "step " + std::to_string(steps);
        EXPECT_EQ(run.scene->stepCount(), steps);
        expectWithinBounds(*run.scene, when);
        const std::array<int, 16> cells = dotsByCell(*run.scene);
        for (int cell = 0; cell < 16; ++cell) {
            EXPECT_GE(cells[cell], 10) << when << ", cell " << cell;
            EXPECT_LE(cells[cell], 45) << when << ", cell " << cell;
        }
    }
}

// Drifting faster near the edges, step by step, does not quite undo itself
// over a loop of the drift path; the stars go back to their places when the
// loop closes, which they are by then within a fraction of a unit of.
TEST(SceneLongRun, SmallStarsAreBackInTheirPlacesAtTheEndOfEveryLoop) {
    for (const auto& [speed, loopSteps] : {std::pair{5.0f, 5600}, std::pair{1.0f, 27999}}) {
        SceneParameters p;
        p.smallStarCount = 400;
        p.largeStarCount = 0;
        p.smallStarSpeed = speed;
        SceneRun run(p, kTicks);
        std::array<Vertex2, SmallStarField::kMaxDots> dots{};
        std::array<Vertex2, SmallStarField::kSparkles> sparkles{};
        for (int i = 0; i < SmallStarField::kMaxDots; ++i) dots[i] = run.scene->smallStars().dot(i);
        for (int s = 0; s < SmallStarField::kSparkles; ++s) {
            sparkles[s] = run.scene->smallStars().sparkleVertex(s, 0);
        }
        for (int loop = 0; loop < 2; ++loop) {
            for (int s = 1; s < loopSteps; ++s) run.scene->step();
            // One step before the loop closes.
            float largest = 0.0f;
            for (int i = 0; i < SmallStarField::kMaxDots; ++i) {
                const Vertex2 d = run.scene->smallStars().dot(i);
                // Across the wrap, the distance the short way round.
                const float dx = std::fabs(d.x - dots[i].x);
                const float dy = std::fabs(d.y - dots[i].y);
                largest = std::max({largest, std::min(dx, run.scene->unitsWide() - dx),
                                    std::min(dy, Scene::kUnitsHigh - dy)});
            }
            EXPECT_LT(largest, 1.0f) << "speed " << speed;
            run.scene->step();
            ASSERT_EQ(run.scene->driftPath().loopStep(), 0) << "speed " << speed;
            for (int i = 0; i < SmallStarField::kMaxDots; ++i) {
                const Vertex2 d = run.scene->smallStars().dot(i);
                ASSERT_EQ(d.x, dots[i].x) << "speed " << speed << ", dot " << i;
                ASSERT_EQ(d.y, dots[i].y) << "speed " << speed << ", dot " << i;
            }
            for (int s = 0; s < SmallStarField::kSparkles; ++s) {
                const Vertex2 c = run.scene->smallStars().sparkleVertex(s, 0);
                ASSERT_EQ(c.x, sparkles[s].x) << "speed " << speed << ", sparkle " << s;
                ASSERT_EQ(c.y, sparkles[s].y) << "speed " << speed << ", sparkle " << s;
            }
        }
    }
}

}  // namespace
}  // namespace zenlith
