#pragma once

#include <array>

#include "scene/scene_random.h"
#include "scene/vertex_types.h"

namespace zenlith {

// Up to 400 tinted single-pixel dots and 30 small glowing sparkles that
// twinkle and drift together, a little faster towards the screen edges, and
// wrap to the opposite edge when they leave the screen.
class SmallStarField {
  public:
    static constexpr int kMaxDots = 400;
    static constexpr int kSparkles = 30;
    static constexpr int kSparkleVertices = 18;

    SmallStarField(float screenWidth, float screenHeight)
        : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

    // Places all 400 dots and 30 sparkles, whatever the dot count, so that the
    // random sequence after it does not depend on the count.
    void initSmallStars(SceneRandom& random);
    // One step: drifts and twinkles the first dotCount dots and all sparkles.
    void step(float verticalDelta, float horizontalDelta, int dotCount, SceneRandom& random);
    // The drift of a step alone, without the twinkle.
    void drift(float verticalDelta, float horizontalDelta, int dotCount);
    // Puts every star back where it was when the drift path's loop began, as
    // the path's loop closes. Drifting faster near the edges than in the
    // middle, step by step, does not quite undo itself over a loop: the
    // stars would creep a tenth of a pixel a loop towards a few lines and,
    // after days, bunch there.
    void returnToLoopStart();
    // Draws them, the dots as points of pointSize pixels.
    void draw(int dotCount, float pointSize) const;

    // The screen the stars wrap around changed size.
    void resize(float screenWidth, float screenHeight) {
        screenWidth_ = screenWidth;
        screenHeight_ = screenHeight;
    }
    // Moves every star to the same fraction of a screen this much wider.
    void stretchWidth(float factor);

    void driftVertical(float delta, int dotCount);
    void driftHorizontal(float delta, int dotCount);

    const Vertex2& dot(int i) const { return dots_[i]; }
    const Rgba& dotColour(int i) const { return dotColours_[i]; }
    const Vertex2& sparklePosition(int s) const { return sparklePositions_[s]; }
    const Vertex2& sparkleVertex(int s, int v) const {
        return sparkleVertices_[s * kSparkleVertices + v];
    }
    const Rgba& sparkleColour(int s, int v) const {
        return sparkleColours_[s * kSparkleVertices + v];
    }

    // Moves one dot, or a whole sparkle by its centre, to a chosen place.
    void placeDot(int i, Vertex2 position) { dots_[i] = position; }
    void placeSparkle(int s, Vertex2 centre);

  private:
    template <float Vertex2::*Axis>
    void driftAlong(float delta, int dotCount, float size);

    float screenWidth_;
    float screenHeight_;
    std::array<Vertex2, kMaxDots> dots_{};
    std::array<Rgba, kMaxDots> dotColours_{};
    std::array<Vertex2, kSparkles * kSparkleVertices> sparkleVertices_{};
    std::array<Vertex2, kSparkles> sparklePositions_{};
    std::array<Rgba, kSparkles * kSparkleVertices> sparkleColours_{};
    // Where the stars were when the drift path's loop began: their set-up places.
    std::array<Vertex2, kMaxDots> loopStartDots_{};
    std::array<Vertex2, kSparkles * kSparkleVertices> loopStartSparkles_{};
};

}  // namespace zenlith
