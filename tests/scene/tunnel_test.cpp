#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>

#include "scene/tunnel.h"
#include "tests/scene/recording_gl.h"

namespace zenlith {
namespace {

using testing::GlRecorder;
using testing::RecordedVertex;

constexpr float kWidth = 1024.0f;
constexpr float kHeight = 768.0f;

std::unique_ptr<Tunnel> builtTunnel() {
    auto tunnel = std::make_unique<Tunnel>();
    tunnel->buildTunnel();
    return tunnel;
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
    for (int frame = 1; frame <= 12; ++frame) tunnel->advance(kWidth, kHeight);
    EXPECT_EQ(tunnel->ringAt(0), 0);
    tunnel->advance(kWidth, kHeight);
    EXPECT_EQ(tunnel->travel(), 260);
    EXPECT_EQ(tunnel->ringAt(0), 1);
    EXPECT_EQ(tunnel->ringAt(89), 0);
    EXPECT_FLOAT_EQ(tunnel->point(0, 0).z, 171.42857f * 89 + 171.42857f);
    // x and y stay: five full turns later the winding matches again.
    EXPECT_EQ(tunnel->point(0, 3).x, builtTunnel()->point(0, 3).x);

    // From then on at most one ring moves per frame and the order stays sorted.
    for (int frame = 14; frame < 771; ++frame) {
        const int nearest = tunnel->ringAt(0);
        tunnel->advance(kWidth, kHeight);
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
    tunnel->advance(kWidth, kHeight);
    tunnel->drawWalls(Tunnel::TexGen::None, 0.5f);
    const auto first = std::make_unique<Tunnel>(*tunnel);
    for (int frame = 2; frame <= 771; ++frame) {
        tunnel->advance(kWidth, kHeight);
        tunnel->drawWalls(Tunnel::TexGen::None, 0.5f);
    }
    EXPECT_EQ(tunnel->travel(), 15420);
    tunnel->advance(kWidth, kHeight);
    EXPECT_EQ(tunnel->travel(), 20);
    for (int r = 0; r < Tunnel::kRings; ++r) {
        EXPECT_EQ(tunnel->ringAt(r), first->ringAt(r));
        for (int p = 0; p < Tunnel::kRingPoints; ++p) {
            ASSERT_EQ(tunnel->projected(r, p).x, first->projected(r, p).x);
            ASSERT_EQ(tunnel->projected(r, p).y, first->projected(r, p).y);
        }
    }
    // The texture phase goes on: 771 frames drawn.
    EXPECT_EQ(tunnel->phase(), 771 % 90);
}

TEST(Tunnel, ProjectsWithTheCameraOnTheWindingCentreLine) {
    const auto tunnel = builtTunnel();
    tunnel->advance(kWidth, kHeight);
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
        tunnel->advance(kWidth, kHeight);
        tunnel->drawWalls(Tunnel::TexGen::None, 0.5f);
        if (frame % 37 != 1 && frame != 772) continue;
        ASSERT_EQ(gl.primitives.size(), 1u);
        const auto& quads = gl.primitives[0].vertices;
        ASSERT_EQ(quads.size(), 720u * 4u);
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
        tunnel->advance(kWidth, kHeight);
        tunnel->drawWalls(Tunnel::TexGen::None, 0.5f);
        const auto& v = gl.primitives.at(0).vertices;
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

}  // namespace
}  // namespace zenlith
