#pragma once

#include <array>

#include "scene/vertex_types.h"

namespace zenlith {

// The winding octagonal tunnel of the effect backgrounds: 90 rings that are
// recycled from the near end to the far end as the camera flies through.
class Tunnel {
  public:
    static constexpr int kRings = 90;
    static constexpr int kRingPoints = 9;  // eight corners and the first again
    static constexpr int kStep = 20;
    static constexpr float kRingSpacing = 171.42857f;
    static constexpr float kLength = 15428.571f;

    struct Point {
        float x;
        float y;
        float z;
    };

    enum class TexGen { None, ObjectLinear, SphereMap };

    void buildTunnel();
    // One frame: travel, recycle the nearest ring when it has passed the
    // camera, and project every point onto the screen.
    void advance(float screenWidth, float screenHeight);
    // Sends the 720 wall quads in one batch, with the given generation of s
    // and opacity, then advances the texture phase.
    void drawWalls(TexGen texGen, float opacity);

    int travel() const { return travel_; }
    int phase() const { return phase_; }
    int ringAt(int orderEntry) const { return ringOrder_[orderEntry]; }
    const Point& point(int ring, int p) const { return rings_[ring][p]; }
    const Vertex2& projected(int ring, int p) const { return projected_[ring][p]; }
    float factor(int ring, int p) const { return factors_[ring][p]; }

  private:
    using Ring = std::array<Point, kRingPoints>;

    std::array<Ring, kRings> rings_{};
    std::array<int, kRings> ringOrder_{};
    std::array<std::array<Vertex2, kRingPoints>, kRings> projected_{};
    std::array<std::array<float, kRingPoints>, kRings> factors_{};
    int travel_ = 0;
    int phase_ = 0;
};

}  // namespace zenlith
