#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "scene/tunnel.h"
#include "tests/scene/recording_gl.h"

namespace zenlith {
namespace {

using testing::GlOp;
using testing::GlRecorder;
using testing::RecordedVertex;

constexpr float kWidth = 640.0f;
constexpr float kHeight = 480.0f;

std::unique_ptr<Tunnel> builtTunnel() {
    auto tunnel = std::make_unique<Tunnel>();
    tunnel->buildTunnel();
    return tunnel;
}

// One step, projected onto a picture of the given size.
void advance(Tunnel& tunnel, float width = kWidth, float height = kHeight) {
    tunnel.step();
    tunnel.project(width, height);
}

void drawWalls(Tunnel& tunnel) {
    tunnel.drawWalls(Tunnel::TexGen::None, 0.5f, 1.0f);
}

// The walls' 720 quads in the one batch drawn, after the strip before the
// nearest ring when there is one.
const RecordedVertex* walls(const Tunnel& tunnel) {
    const auto& primitives = GlRecorder::instance().primitives;
    EXPECT_EQ(primitives.size(), 1u);
    const auto& batch = primitives.at(0).vertices;
    const std::size_t first = tunnel.hasFrontStrip() ? 8u * 4u : 0u;
    EXPECT_GE(batch.size(), first + 720u * 4u);
    return &batch[first];
}

// Twice the signed area in screen coordinates (y up): negative is clockwise.
float signedArea(const RecordedVertex* q) {
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const RecordedVertex& a = q[i];
        const RecordedVertex& b = q[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

TEST(Tunnel, BuildsNinetyWindingOctagonsNearestFirst) {
    const auto tunnel = builtTunnel();
    for (int i = 0; i < Tunnel::kRings; ++i) {
        EXPECT_EQ(tunnel->ringAt(i), i);
        const double angle = 20.0 * i * 0.017453292;
        const Tunnel::Point& first = tunnel->point(i, 0);
        EXPECT_NEAR(first.x, -200.0 + 150.0 * std::cos(angle), 1e-3) << i;
        EXPECT_NEAR(first.y, -85.714287 + 85.0 * std::sin(angle), 1e-3) << i;
        EXPECT_FLOAT_EQ(first.z, 171.42857f * static_cast<float>(i));
        // The ninth point closes the ring.
        EXPECT_EQ(tunnel->point(i, 8).x, first.x);
        EXPECT_EQ(tunnel->point(i, 8).y, first.y);
    }
}

TEST(Tunnel, RecyclesTheNearestRingToTheFarEndOncePassed) {
    const auto tunnel = builtTunnel();
    // Ring 0 (z 0) is recycled once 0 - D + 250 <= 0: on the 13th frame, D = 260.
    for (int frame = 1; frame <= 12; ++frame) advance(*tunnel);
    EXPECT_EQ(tunnel->ringAt(0), 0);
    advance(*tunnel);
    EXPECT_EQ(tunnel->travel(), 260);
    EXPECT_EQ(tunnel->ringAt(0), 1);
    EXPECT_EQ(tunnel->ringAt(89), 0);
    EXPECT_FLOAT_EQ(tunnel->point(0, 0).z, 171.42857f * 89 + 171.42857f);
    // x and y stay: five full turns later the winding matches again.
    EXPECT_EQ(tunnel->point(0, 3).x, builtTunnel()->point(0, 3).x);

    // From then on at most one ring moves per frame and the order stays sorted.
    for (int frame = 14; frame < 771; ++frame) {
        const int nearest = tunnel->ringAt(0);
        advance(*tunnel);
        if (tunnel->ringAt(0) != nearest) {
            ASSERT_EQ(tunnel->ringAt(89), nearest);
        }
        for (int k = 0; k + 1 < Tunnel::kRings; ++k) {
            ASSERT_NEAR(
                tunnel->point(tunnel->ringAt(k + 1), 0).z - tunnel->point(tunnel->ringAt(k), 0).z,
                171.42857f, 0.05f)
                << "frame " << frame;
        }
        ASSERT_GT(tunnel->point(tunnel->ringAt(0), 0).z - tunnel->travel() + 250.0f, 0.0f);
    }
}

TEST(Tunnel, RebuildsOnThe772ndFrameWithTheFirstFramesGeometry) {
    const auto tunnel = builtTunnel();
    GlRecorder::instance().reset(false);
    advance(*tunnel);
    drawWalls(*tunnel);
    const auto first = std::make_unique<Tunnel>(*tunnel);
    for (int frame = 2; frame <= 771; ++frame) {
        advance(*tunnel);
        drawWalls(*tunnel);
    }
    EXPECT_EQ(tunnel->travel(), 15420);
    advance(*tunnel);
    EXPECT_EQ(tunnel->travel(), 20);
    for (int r = 0; r < Tunnel::kRings; ++r) {
        EXPECT_EQ(tunnel->ringAt(r), first->ringAt(r));
        for (int p = 0; p < Tunnel::kRingPoints; ++p) {
            ASSERT_EQ(tunnel->projected(r, p).x, first->projected(r, p).x);
            ASSERT_EQ(tunnel->projected(r, p).y, first->projected(r, p).y);
        }
    }
    // The texture phase goes on: 772 steps taken.
    EXPECT_EQ(tunnel->phase(), 772 % 90);
}

TEST(Tunnel, ProjectsWithTheCameraOnTheWindingCentreLine) {
    const auto tunnel = builtTunnel();
    advance(*tunnel);
    const double camX = 150.0 * std::cos(20 * 0.0020362176);
    const double camY = 85.0 * std::sin(20 * 0.0020362176);
    for (int r : {0, 5, 89}) {
        const Tunnel::Point& p = tunnel->point(r, 2);
        const double f = 1.0 / (p.z - 20.0 + 300.0);
        EXPECT_NEAR(tunnel->factor(r, 2), f, 1e-9);
        EXPECT_NEAR(tunnel->projected(r, 2).x, f * (p.x - camX) * 512 + kWidth / 2, 1e-3);
        EXPECT_NEAR(tunnel->projected(r, 2).y, f * (p.y - camY) * 512 + kHeight / 2, 1e-3);
    }
}

// Culling keeps the clockwise quads. The seam quads run anticlockwise and go;
// so do far wall segments that a bend turns away from the camera (their
// back, hidden behind nearer walls); the near walls all run clockwise.
TEST(Tunnel, SeamQuadsRunAnticlockwiseAndNearWallsClockwise) {
    const auto tunnel = builtTunnel();
    GlRecorder& gl = GlRecorder::instance();
    for (int frame = 1; frame <= 900; ++frame) {
        gl.reset();
        advance(*tunnel);
        drawWalls(*tunnel);
        if (frame % 37 != 1 && frame != 772) continue;
        const RecordedVertex* quads = walls(*tunnel);
        for (int q = 0; q < 720; ++q) {
            const float area = signedArea(&quads[4 * q]);
            // Ring pair k = 89 joins the farthest ring back to the nearest.
            if (q / 8 == 89) {
                ASSERT_GT(area, 0.0f) << "frame " << frame << " quad " << q;
            } else if (q / 8 < 5) {
                ASSERT_LT(area, 0.0f) << "frame " << frame << " quad " << q;
            }
        }
    }
}

TEST(Tunnel, TextureStripsFollowThePhaseWithTheirOwnSeamStrip) {
    const auto tunnel = builtTunnel();
    GlRecorder& gl = GlRecorder::instance();
    for (int frame = 0; frame < 95; ++frame) {
        const int phase = tunnel->phase();
        gl.reset();
        advance(*tunnel);
        drawWalls(*tunnel);
        const RecordedVertex* v = walls(*tunnel);
        for (int k = 0; k < 90; ++k) {
            float sA = static_cast<float>((k + phase) % 90 * 255 / 90) / 256.0f;
            float sB = static_cast<float>((k + phase + 1) % 90 * 255 / 90) / 256.0f;
            if ((k + phase + 1) % 90 == 0) {
                sA = 0.0f;
                sB = 1.0f / 90.0f;
            }
            for (int h = 0; h < 8; ++h) {
                const RecordedVertex* q = &v[(k * 8 + h) * 4];
                ASSERT_EQ(q[0].s, sA) << k;
                ASSERT_FLOAT_EQ(q[1].s, sB) << k;
                ASSERT_EQ(q[3].s, sA);
                ASSERT_EQ(q[0].t, h / 8.0f);
                ASSERT_EQ(q[2].t, (h + 1) / 8.0f);
                ASSERT_EQ(q[0].colour[3], 0.5f);
            }
        }
        EXPECT_EQ(tunnel->phase(), (phase + 1) % 90);
    }
}

TEST(Tunnel, TheFocalLengthGrowsWithThePictureBeyond640x480) {
    EXPECT_EQ(Tunnel::focalLength(640.0f, 480.0f), 512.0f);
    EXPECT_EQ(Tunnel::focalLength(1280.0f, 480.0f), 1024.0f);
    EXPECT_EQ(Tunnel::focalLength(320.0f, 480.0f), 512.0f);
    EXPECT_EQ(Tunnel::focalLength(640.0f, 960.0f), 1024.0f);
}

// Whether p lies inside the convex ring (corners 0 to 7, either orientation).
bool inside(const Vertex2* ring, Vertex2 p) {
    int sign = 0;
    for (int h = 0; h < 8; ++h) {
        const Vertex2 a = ring[h];
        const Vertex2 b = ring[h + 1];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// The picture's corners lie inside the ring that bounds the walls (the
// strip before the nearest ring, where there is one) in every step of two
// runs through the rings, the new start included, at every aspect.
TEST(Tunnel, TheNearestRingCoversThePictureInEveryStep) {
    for (const float width : {640.0f, 600.0f, 853.3333f, 1152.0f, 360.0f}) {
        const auto tunnel = builtTunnel();
        for (int frame = 1; frame <= 1600; ++frame) {
            advance(*tunnel, width, kHeight);
            GlRecorder& gl = GlRecorder::instance();
            gl.reset();
            drawWalls(*tunnel);
            // The outermost ring sent, first: the front strip's, else the nearest.
            const auto& first = gl.primitives.at(0);
            Vertex2 ring[9];
            for (int h = 0; h < 8; ++h)
                ring[h] = {first.vertices[4 * h].x, first.vertices[4 * h].y};
            ring[8] = ring[0];
            for (const Vertex2 corner :
                 {Vertex2{0, 0}, Vertex2{width, 0}, Vertex2{0, kHeight}, Vertex2{width, kHeight}}) {
                ASSERT_TRUE(inside(ring, corner)) << width << " wide, frame " << frame
                                                  << ", corner " << corner.x << "," << corner.y;
            }
        }
    }
}

TEST(Tunnel, TheFrontStripClosesTheEdgesOnlyRightAfterANewStart) {
    const auto tunnel = builtTunnel();
    for (int frame = 1; frame <= 800; ++frame) {
        advance(*tunnel);
        // The nearest ring is farther than a ring spacing plus the recycling
        // margin only while D is 60 or less: three steps after each start.
        const bool expected = tunnel->travel() <= 60;
        ASSERT_EQ(tunnel->hasFrontStrip(), expected) << "frame " << frame;
    }
}

// The far end is what lies inside every ring (no wall covers it); it is sent
// after the walls, in the same batch, clockwise.
TEST(Tunnel, TheFarEndIsWhatLiesInsideEveryRing) {
    const auto tunnel = builtTunnel();
    int withFarEnd = 0;
    for (int frame = 1; frame <= 800; ++frame) {
        advance(*tunnel);
        GlRecorder& gl = GlRecorder::instance();
        gl.reset();
        drawWalls(*tunnel);
        const int corners = tunnel->farEndCorners();
        const auto& batch = gl.primitives.at(0).vertices;
        const std::size_t walls = (tunnel->hasFrontStrip() ? 8u : 0u) * 4u + 720u * 4u;
        if (corners < 3) {
            ASSERT_EQ(batch.size(), walls) << "frame " << frame;
            continue;
        }
        ++withFarEnd;
        for (int i = 0; i < corners; ++i) {
            const Vertex2 c = tunnel->farEndCorner(i);
            for (int r = 0; r < Tunnel::kRings; ++r) {
                Vertex2 ring[9];
                for (int h = 0; h < 9; ++h) ring[h] = tunnel->projected(r, h);
                // The far end reaches a fiftieth of a unit past the sides, so
                // that no pixel on a side falls between it and the walls:
                // moved that far inwards, its corners lie inside.
                const Vertex2 centre{(ring[0].x + ring[4].x) / 2, (ring[0].y + ring[4].y) / 2};
                const float away = std::hypot(centre.x - c.x, centre.y - c.y);
                const float step = away > 0.0f ? 0.05f / away : 0.0f;
                const Vertex2 nudged{c.x + (centre.x - c.x) * step, c.y + (centre.y - c.y) * step};
                ASSERT_TRUE(inside(ring, nudged)) << "frame " << frame << " ring " << r;
            }
        }
        // Quads after the walls, each clockwise (or folded onto a triangle, or
        // a sliver that rounding leaves without area).
        ASSERT_EQ(batch.size(), walls + 4u * static_cast<std::size_t>((corners - 1) / 2));
        for (std::size_t q = walls; q < batch.size(); q += 4) {
            ASSERT_LT(signedArea(&batch[q]), 0.05f) << "frame " << frame;
        }
    }
    // A look down the tunnel passes every ring now and then.
    EXPECT_GT(withFarEnd, 50);
    EXPECT_LT(withFarEnd, 700);
}

TEST(Tunnel, SFromObjectXCountsPixels) {
    const auto tunnel = builtTunnel();
    advance(*tunnel);
    GlRecorder& gl = GlRecorder::instance();
    gl.reset();
    tunnel->drawWalls(Tunnel::TexGen::ObjectLinear, 0.5f, 2.25f);
    bool planeSet = false;
    for (const auto& call : gl.calls) {
        if (call.op != GlOp::TexGenfv) continue;
        EXPECT_EQ(call.f[0], 2.25f);
        EXPECT_EQ(call.f[1], 0.0f);
        planeSet = true;
    }
    EXPECT_TRUE(planeSet);
}

}  // namespace
}  // namespace zenlith
