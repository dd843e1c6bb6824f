#pragma once

#include <array>
#include <cstdint>

#include "resources/background_catalogue.h"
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

    using TexGen = TextureGeneration;

    // Steps of a whole flight, after which the rings are built again and the
    // next step is the first one's again.
    static constexpr int kFlightSteps = [] {
        int steps = 1;
        while (static_cast<float>((steps + 1) * kStep) < kLength) ++steps;
        return steps;
    }();

    void buildTunnel();
    // One step of the flight: travel, the new start at the end of the rings,
    // the nearest ring recycled once it has passed the camera, and the
    // texture phase the step shows.
    void step();
    // The state of that many steps on, reached through the flight's period:
    // at most one flight of steps.
    void skipSteps(std::int64_t steps);
    // Projects every ring onto a picture of this size. The focal length
    // grows with the picture beyond 640 x 480, so that the nearest ring
    // always covers all of it.
    void project(float width, float height);
    // Sends the 720 wall quads of the last projection in one batch, with the
    // given generation of s and opacity (s from object x counts pixels, of
    // which there are pixelsPerUnit to a unit), and fills what the walls
    // leave open: in the first frames after a new start the screen beyond the
    // nearest ring, with a strip before it, and the far end where a look
    // straight down the tunnel passes every ring.
    void drawWalls(TexGen texGen, float opacity, float pixelsPerUnit);

    static float focalLength(float width, float height);

    int travel() const { return travel_; }
    // The phase the next step shows.
    int phase() const { return phase_; }
    int ringAt(int orderEntry) const { return ringOrder_[orderEntry]; }
    const Point& point(int ring, int p) const { return rings_[ring][p]; }
    const Vertex2& projected(int ring, int p) const { return projected_[ring][p]; }
    float factor(int ring, int p) const { return factors_[ring][p]; }
    // Whether the last projection needs the strip in front of the nearest
    // ring: only while that ring is still farther than a ring spacing ahead.
    bool hasFrontStrip() const { return frontStrip_; }
    // What of the picture lies inside every ring, anticlockwise: no wall
    // covers it.
    int farEndCorners() const { return farEndCount_; }
    const Vertex2& farEndCorner(int i) const { return farEnd_[i]; }

  private:
    using Ring = std::array<Point, kRingPoints>;
    using ProjectedRing = std::array<Vertex2, kRingPoints>;

    // Each sends its quads inside a batch of quads.
    void sendWallQuads() const;
    void sendFrontStrip() const;
    void sendFarEnd() const;
    // The texture s of ring slot k (from the nearest) and the next one.
    void stripS(int k, float& sA, float& sB) const;

    std::array<Ring, kRings> rings_{};
    std::array<int, kRings> ringOrder_{};
    std::array<ProjectedRing, kRings> projected_{};
    std::array<std::array<float, kRingPoints>, kRings> factors_{};
    static constexpr int kMaxFarEnd = 2 * kRingPoints;

    void findFarEnd();

    ProjectedRing front_{};  // the ring before the nearest, when frontStrip_
    std::array<Vertex2, kMaxFarEnd> farEnd_{};
    int farEndCount_ = 0;
    bool frontStrip_ = false;
    int travel_ = 0;
    int phase_ = 0;
    int shownPhase_ = 0;
};

}  // namespace zenlith
