#include "scene/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace zenlith {

namespace {

// The backgrounds "Random background" picks from, in number order.
constexpr auto kRandomBackgrounds = [] {
    std::array<int, kBackgroundCount> numbers{};
    int count = 0;
    for (int number = 0; number < kBackgroundCount; ++number) {
        if (kBackgrounds[number].randomChoice) numbers[count++] = number;
    }
    return std::make_pair(numbers, count);
}();
// A draw's fraction times this picks one: 6.99 for seven, as ever.
constexpr float kRandomSpread = static_cast<float>(kRandomBackgrounds.second) - 0.01f;
static_assert(7.0f - 0.01f == 6.99f);

constexpr int kStarTextureIndices[Scene::kGroups] = {1, 2, 3, 4, 1, 2, 3, 4};
constexpr float kStarRadius = 60.0f;

// A window without area still gets a picture of a pixel.
float pixelsPerUnitOf(const SceneParameters& p) {
    return std::max(p.screenHeight, 1.0f) / Scene::kUnitsHigh;
}

// Exact for the sizes of the display modes: 640 at 4:3.
float unitsWideOf(const SceneParameters& p) {
    return std::max(p.screenWidth, 1.0f) * Scene::kUnitsHigh / std::max(p.screenHeight, 1.0f);
}

SceneParameters limited(SceneParameters parameters) {
    parameters.smallStarCount = std::clamp(parameters.smallStarCount, 0, SmallStarField::kMaxDots);
    parameters.largeStarCount = std::clamp(parameters.largeStarCount, 0, Scene::kGroups);
    if (parameters.backgroundNumber < 0 || parameters.backgroundNumber >= kBackgroundCount) {
        parameters.backgroundNumber = kBackgroundCount - 1;
    }
    return parameters;
}

// Sign from one draw: -1 when trunc(draw * 6 / 32767 + 1) is odd, else +1.
float randomSign(SceneRandom& random) {
    return (random.next() * 6 / SceneRandom::kMax + 1) % 2 == 1 ? -1.0f : 1.0f;
}

}  // namespace

Scene::Scene(const SceneParameters& parameters, Clock& clock, ResourceSource& resources,
             BufferSwap& bufferSwap)
    : parameters_(limited(parameters)),
      pixelsPerUnit_(pixelsPerUnitOf(parameters_)),
      unitsWide_(unitsWideOf(parameters_)),
      clock_(clock),
      resources_(resources),
      bufferSwap_(bufferSwap),
      smallStars_(unitsWide_, kUnitsHigh) {}

void Scene::setUpScene() {
    const float width = unitsWide_;
    const float height = kUnitsHigh;

    random_.seed(clock_.tickCount() & 0xffu);
    random_.next();  // thrown away

    driftPath_.build();

    for (int k = 0; k < kGroups; ++k) {
        const auto size = static_cast<float>(random_.next() % 140 + 10);
        const auto y = static_cast<float>(static_cast<int>(random_.fraction() * height));
        const auto x = static_cast<float>(static_cast<int>(random_.fraction() * width));
        groups_[k].initGroup(kStarRadius, x, y, size, kStarTextureIndices[k],
                             parameters_.showTrails);
    }
    if (parameters_.moveRandom == 0) {
        for (BigStarGroup& group : groups_) {
            const float a = randomSign(random_);
            const float m = random_.fraction() * 0.2f + 0.1f;
            const float b = randomSign(random_);
            const float c = randomSign(random_);
            group.setVelocity(BigStarGroup::kMaxSpeed * c, BigStarGroup::kMaxSpeed * b, m * a);
        }
    }
    steering_.reset();

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    textures_.loadTextures(resources_);

    smallStars_.initSmallStars(random_);
    tunnel_.buildTunnel();

    setProjection();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
    // Culling is switched on only for the background, where it keeps the
    // clockwise quads and drops the tunnel's seam.
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);

    if (parameters_.randomBackground != 0) chooseRandomBackground();

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Scene::setProjection() {
    glViewport(0, 0, static_cast<GLsizei>(std::max(parameters_.screenWidth, 1.0f)),
               static_cast<GLsizei>(std::max(parameters_.screenHeight, 1.0f)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, unitsWide_, 0.0, kUnitsHigh);
}

void Scene::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    parameters_.screenWidth = static_cast<float>(width);
    parameters_.screenHeight = static_cast<float>(height);
    const float oldWidth = unitsWide_;
    pixelsPerUnit_ = pixelsPerUnitOf(parameters_);
    unitsWide_ = unitsWideOf(parameters_);
    // The height in units stays; what was at a fraction of the width stays there.
    const float stretch = unitsWide_ / oldWidth;
    smallStars_.resize(unitsWide_, kUnitsHigh);
    smallStars_.stretchWidth(stretch);
    for (BigStarGroup& group : groups_) group.stretchWidth(stretch);
    setProjection();
}

void Scene::chooseRandomBackground() {
    random_.seed(clock_.tickCount() & 0xffu);
    random_.next();
    random_.next();
    const int pick = static_cast<int>(random_.fraction() * kRandomSpread);
    parameters_.backgroundNumber = kRandomBackgrounds.first[static_cast<std::size_t>(pick)];
}

bool Scene::showsTunnel() const {
    return parameters_.showBackground != 0 &&
           kBackgrounds[parameters_.backgroundNumber].kind == BackgroundKind::Tunnel;
}

void Scene::step() {
    ++stepCount_;
    // At speed 0 the deltas keep their last values (0 from the start).
    const bool loopClosed = parameters_.smallStarSpeed > 0.0f &&
                            driftPath_.advancePath(parameters_.smallStarSpeed);
    if (showsTunnel()) tunnel_.step();
    smallStars_.step(driftPath_.verticalDelta(), driftPath_.horizontalDelta(),
                     parameters_.smallStarCount, random_);
    if (loopClosed) smallStars_.returnToLoopStart();
    for (int g = 0; g < parameters_.largeStarCount; ++g) {
        groups_[g].step(unitsWide_, kUnitsHigh, pixelsPerUnit_, random_, pulseRandom_);
    }
    if (parameters_.moveRandom != 0) {
        steering_.steeringStep(groups_.data(), parameters_.largeStarCount, random_, clock_);
    }
}

void Scene::fastForward(std::int64_t steps) {
    // Every trail particle that shows after the full steps was born in them.
    constexpr std::int64_t kFullSteps = TrailSchedule::longestLife() + 1;
    const std::int64_t quick = steps - kFullSteps;
    if (quick > 0) skipQuickly(quick);
    for (std::int64_t s = std::max<std::int64_t>(quick, 0); s < steps; ++s) step();
}

void Scene::skipQuickly(std::int64_t steps) {
    if (parameters_.smallStarSpeed > 0.0f) skipDrift(steps);
    if (showsTunnel()) tunnel_.skipSteps(steps);

    const int groupCount = parameters_.largeStarCount;
    const auto starDraws =
        static_cast<std::uint64_t>(parameters_.smallStarCount + SmallStarField::kSparkles);
    if (groupCount == 0) {
        skipSteering(steps, starDraws);
        return;
    }
    const auto schedules = std::make_unique<std::array<TrailSchedule, kGroups>>();
    for (int g = 0; g < groupCount; ++g) groups_[g].startSkipping((*schedules)[g]);
    // The random generator is left alone meanwhile: its draws are counted
    // from the last steering, which seeds it afresh, and made at the end.
    std::uint64_t draws = 0;
    for (std::int64_t s = 0; s < steps; ++s) {
        ++stepCount_;
        draws += starDraws;
        for (int g = 0; g < groupCount; ++g) {
            draws += static_cast<std::uint64_t>(
                groups_[g].skipStep(unitsWide_, kUnitsHigh, pulseRandom_, (*schedules)[g]));
        }
        if (parameters_.moveRandom != 0 &&
            steering_.steeringStep(groups_.data(), groupCount, random_, clock_)) {
            draws = 0;
        }
    }
    for (int g = 0; g < groupCount; ++g) {
        groups_[g].finishSkipping((*schedules)[g], pixelsPerUnit_);
    }
    random_.discard(draws);
}

void Scene::skipSteering(std::int64_t steps, std::uint64_t drawsPerStep) {
    // With no big star to steer, only the last steering's seed matters.
    std::int64_t rest = steps;
    if (parameters_.moveRandom != 0 && steps >= steering_.stepsToSteering()) {
        constexpr std::int64_t kPeriod = StarSteering::kInterval + 1;
        const std::int64_t first = steering_.stepsToSteering();
        const std::int64_t last = first + (steps - first) / kPeriod * kPeriod;
        stepCount_ += last - 1;
        steering_.countSteps(steering_.stepsToSteering() - 1);
        ++stepCount_;
        steering_.steeringStep(groups_.data(), 0, random_, clock_);
        rest = steps - last;
    }
    if (parameters_.moveRandom != 0) steering_.countSteps(static_cast<int>(rest));
    stepCount_ += rest;
    random_.discard(static_cast<std::uint64_t>(rest) * drawsPerStep);
}

bool Scene::driftStep() {
    const bool loopClosed = driftPath_.advancePath(parameters_.smallStarSpeed);
    smallStars_.drift(driftPath_.verticalDelta(), driftPath_.horizontalDelta(),
                      parameters_.smallStarCount);
    if (loopClosed) smallStars_.returnToLoopStart();
    return loopClosed;
}

void Scene::skipDrift(std::int64_t steps) {
    // Up to the end of the loop under way; every loop after it ends where
    // it began, so that only the steps beyond the whole loops are left.
    bool loopClosed = false;
    for (; steps > 0 && !loopClosed; --steps) loopClosed = driftStep();
    if (loopClosed) steps %= driftPath_.loopLength();
    for (; steps > 0; --steps) driftStep();
}

void Scene::draw() {
    glClear(GL_COLOR_BUFFER_BIT);

    if (parameters_.showBackground != 0) {
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures_.name(parameters_.backgroundNumber));
        drawBackground();
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
    }

    // Points are sized in pixels: a dot of one unit.
    const float pointSize = std::max(pixelsPerUnit_, 1.0f);
    smallStars_.draw(parameters_.smallStarCount, pointSize);
    for (int g = 0; g < parameters_.largeStarCount; ++g) {
        const BigStarGroup& group = groups_[g];
        group.draw(textures_.name(BigStarGroup::textureSlot(group.textureIndex())), pointSize);
    }

    bufferSwap_.swapBuffers();
}

void Scene::drawFrame() {
    step();
    draw();
}

void Scene::drawBackground() {
    const BackgroundDescription& background = kBackgrounds[parameters_.backgroundNumber];
    if (background.kind == BackgroundKind::StillImage) {
        drawStillImage();
        return;
    }
    tunnel_.project(unitsWide_, kUnitsHigh);
    tunnel_.drawWalls(background.generation, background.opacity, pixelsPerUnit_);
}

void Scene::drawStillImage() {
    const float width = unitsWide_;
    const float height = kUnitsHigh;
    // The image is made to be seen at 4:3. Any other aspect shows the middle
    // of it at its own proportions: the full width with less of the top and
    // bottom, or the full height with less of the sides.
    float s0 = 0.0f;
    float s1 = 1.0f;
    float t0 = 0.0f;
    float t1 = 1.0f;
    if (width * 3.0f > height * 4.0f) {
        const float shown = height * 4.0f / (width * 3.0f);
        t0 = 0.5f - shown / 2.0f;
        t1 = 0.5f + shown / 2.0f;
    } else if (width * 3.0f < height * 4.0f) {
        const float shown = width * 3.0f / (height * 4.0f);
        s0 = 0.5f - shown / 2.0f;
        s1 = 0.5f + shown / 2.0f;
    }
    // Clockwise on the screen, so the quad survives culling; texture row 0
    // lies along the top edge.
    glColor4f(1.0f, 1.0f, 1.0f, kBackgrounds[parameters_.backgroundNumber].opacity);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t1);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s0, t0);
    glVertex2f(0.0f, height);
    glTexCoord2f(s1, t0);
    glVertex2f(width, height);
    glTexCoord2f(s1, t1);
    glVertex2f(width, 0.0f);
    glEnd();
}

}  // namespace zenlith
