#include "scene/small_star_field.h"

#include <GL/gl.h>

namespace zenlith {

namespace {

constexpr Rgba kTints[4] = {
    {0.85f, 0.85f, 1.0f, 1.0f},
    {1.0f, 0.85f, 0.85f, 1.0f},
    {0.85f, 1.0f, 0.85f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
};

// A unit circle as a triangle fan: the centre, then 17 rim points, the last repeating the first so
// that the circle closes.
constexpr Vertex2 kSparkleShape[SmallStarField::kSparkleVertices] = {
    {0.0f, 0.0f},    {1.0f, 0.0f},     {0.8f, 0.6f},    {0.5f, 0.866f}, {0.2f, 0.98f},
    {0.0f, 1.0f},    {-0.2f, 0.98f},   {-0.5f, 0.866f}, {-0.8f, 0.6f},  {-1.0f, 0.0f},
    {-0.8f, -0.6f},  {-0.5f, -0.866f}, {-0.2f, -0.98f}, {0.0f, -1.0f},  {0.2f, -0.98f},
    {0.5f, -0.866f}, {0.8f, -0.6f},    {1.0f, 0.0f},
};

constexpr float kSparkleCentreAlpha = 0.7f;
constexpr float kTwinkleAlpha = 0.3f;

// Stars move up to a quarter faster near the edges than in the middle.
inline float edgeFactor(float p, float size) {
    // The offset runs from -0.5 to 0.5 across the screen, so at a size of 640, p = 320 gives 1.0
    // and p = 640 gives 1.25.
    const float offset = (p - size / 2.0f) / size;
    return offset * offset + 1.0f;
}

}  // namespace

void SmallStarField::initSmallStars(SceneRandom& random) {
    for (int s = 0; s < kSparkles; ++s) {
        Vertex2& position = sparklePositions_[s];
        position.x = random.fraction() * screenWidth_;
        position.y = random.fraction() * screenHeight_;
        const Rgba tint = kTints[random.next() % 4];
        for (int v = 0; v < kSparkleVertices; ++v) {
            Rgba& colour = sparkleColours_[s * kSparkleVertices + v];
            colour = tint;
            colour.a = v == 0 ? kSparkleCentreAlpha : 0.0f;
        }
    }
    for (int i = 0; i < kMaxDots; ++i) {
        dots_[i].x = random.fraction() * screenWidth_;
        dots_[i].y = random.fraction() * screenHeight_;
        dotColours_[i] = kTints[random.next() % 4];
        dotColours_[i].a = 1.0f;
    }
    for (int s = 0; s < kSparkles; ++s) {
        const auto radius = static_cast<float>(random.next() % 4 + 3);
        Vertex2* fan = &sparkleVertices_[s * kSparkleVertices];
        fan[0] = kSparkleShape[0];
        for (int v = 1; v < kSparkleVertices; ++v) {
            fan[v] = {kSparkleShape[v].x * radius, kSparkleShape[v].y * radius};
        }
    }
    for (int s = 0; s < kSparkles; ++s) {
        Vertex2* fan = &sparkleVertices_[s * kSparkleVertices];
        for (int v = 0; v < kSparkleVertices; ++v) {
            fan[v].x += sparklePositions_[s].x;
            fan[v].y += sparklePositions_[s].y;
        }
    }
    loopStartDots_ = dots_;
    loopStartSparkles_ = sparkleVertices_;
}

void SmallStarField::returnToLoopStart() {
    dots_ = loopStartDots_;
    sparkleVertices_ = loopStartSparkles_;
}

void SmallStarField::placeSparkle(int s, Vertex2 centre) {
    Vertex2* fan = &sparkleVertices_[s * kSparkleVertices];
    // Taken before the loop, because its first pass already moves fan[0].
    const Vertex2 shift{centre.x - fan[0].x, centre.y - fan[0].y};
    for (int v = 0; v < kSparkleVertices; ++v) {
        fan[v].x += shift.x;
        fan[v].y += shift.y;
    }
}

template <float Vertex2::*Axis>
void SmallStarField::driftAlong(float delta, int dotCount, float size) {
    for (int i = 0; i < dotCount; ++i) {
        float& p = dots_[i].*Axis;
        p += delta * edgeFactor(p, size);
        if (p > size) p -= size;
        if (p < 0.0f) p += size;
    }
    // A sparkle that has left the screen is put back on the next step, and
    // not moved in that step.
    for (int s = 0; s < kSparkles; ++s) {
        Vertex2* fan = &sparkleVertices_[s * kSparkleVertices];
        const float q = fan[0].*Axis;
        if (q > size) {
            for (int v = 0; v < kSparkleVertices; ++v) fan[v].*Axis -= size;
        } else if (q < 0.0f) {
            for (int v = 0; v < kSparkleVertices; ++v) fan[v].*Axis += size;
        } else {
            for (int v = 0; v < kSparkleVertices; ++v) {
                float& p = fan[v].*Axis;
                p += delta * edgeFactor(p, size);
            }
        }
    }
}

void SmallStarField::driftVertical(float delta, int dotCount) {
    driftAlong<&Vertex2::y>(delta, dotCount, screenHeight_);
}

void SmallStarField::driftHorizontal(float delta, int dotCount) {
    driftAlong<&Vertex2::x>(delta, dotCount, screenWidth_);
}

namespace {

void stretchStars(std::array<Vertex2, SmallStarField::kMaxDots>& dots,
                  std::array<Vertex2, SmallStarField::kSparkles * SmallStarField::kSparkleVertices>&
                      sparkleVertices,
                  float factor) {
    for (Vertex2& dot : dots) dot.x *= factor;
    // A sparkle keeps its shape: all its vertices move with its centre.
    for (int s = 0; s < SmallStarField::kSparkles; ++s) {
        Vertex2* fan = &sparkleVertices[s * SmallStarField::kSparkleVertices];
        const float shift = fan[0].x * (factor - 1.0f);
        for (int v = 0; v < SmallStarField::kSparkleVertices; ++v) fan[v].x += shift;
    }
}

}  // namespace

void SmallStarField::stretchWidth(float factor) {
    stretchStars(dots_, sparkleVertices_, factor);
    stretchStars(loopStartDots_, loopStartSparkles_, factor);
    for (Vertex2& position : sparklePositions_) position.x *= factor;
}

void SmallStarField::drift(float verticalDelta, float horizontalDelta, int dotCount) {
    if (verticalDelta != 0.0f) driftVertical(verticalDelta, dotCount);
    if (horizontalDelta != 0.0f) driftHorizontal(horizontalDelta, dotCount);
}

void SmallStarField::step(float verticalDelta, float horizontalDelta, int dotCount,
                          SceneRandom& random) {
    drift(verticalDelta, horizontalDelta, dotCount);

    for (int i = 0; i < dotCount; ++i) {
        dotColours_[i].a = random.next() % 5 == 1 ? kTwinkleAlpha : 1.0f;
    }
    for (int s = 0; s < kSparkles; ++s) {
        sparkleColours_[s * kSparkleVertices].a =
            random.next() % 10 == 1 ? kTwinkleAlpha : kSparkleCentreAlpha;
    }
}

void SmallStarField::draw(int dotCount, float pointSize) const {
    // The big-star pass relies on both arrays staying enabled.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (dotCount > 0) {
        glPointSize(pointSize);
        glVertexPointer(2, GL_FLOAT, 0, dots_.data());
        glColorPointer(4, GL_FLOAT, 0, dotColours_.data());
        glDrawArrays(GL_POINTS, 0, dotCount);
    }
    glVertexPointer(2, GL_FLOAT, 0, sparkleVertices_.data());
    glColorPointer(4, GL_FLOAT, 0, sparkleColours_.data());
    for (int s = 0; s < kSparkles; ++s) {
        // Each fan needs its own call, or the next sparkle's vertices would join onto it.
        glDrawArrays(GL_TRIANGLE_FAN, s * kSparkleVertices, kSparkleVertices);
    }
}

}  // namespace zenlith
