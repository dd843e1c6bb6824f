#include "scene/tunnel.h"

#include <GL/gl.h>

#include <cmath>

namespace zenlith {

namespace {

constexpr float kSide = 85.714287f;  // 600/7
constexpr Vertex2 kOctagon[Tunnel::kRingPoints] = {
    {-200.0f, -kSide}, {-kSide, -200.0f}, {kSide, -200.0f}, {200.0f, -kSide},  {200.0f, kSide},
    {kSide, 200.0f},   {-kSide, 200.0f},  {-200.0f, kSide}, {-200.0f, -kSide},
};

constexpr float kDegree = 0.017453292f;
// 20 degrees of winding per ring spacing, in radians per unit of travel.
constexpr double kWindingRate = 0.0020362176;
constexpr float kWindingX = 150.0f;
constexpr float kWindingY = 85.0f;
constexpr float kCameraDistance = 300.0f;
constexpr float kRecycleMargin = 250.0f;
constexpr float kFocalLength = 512.0f;

}  // namespace

void Tunnel::buildTunnel() {
    for (int i = 0; i < kRings; ++i) {
        ringOrder_[i] = i;
        const float angle = static_cast<float>(20 * i) * kDegree;
        const float dx = kWindingX * std::cos(angle);
        const float dy = kWindingY * std::sin(angle);
        for (int p = 0; p < kRingPoints; ++p) {
            rings_[i][p] = {kOctagon[p].x + dx, kOctagon[p].y + dy,
                            kRingSpacing * static_cast<float>(i)};
        }
    }
}

void Tunnel::advance(float screenWidth, float screenHeight) {
    travel_ += kStep;
    // At the end of the rings the geometry starts over; it then matches the
    // first frame's exactly.
    if (static_cast<float>(travel_) >= kLength) {
        buildTunnel();
        travel_ = kStep;
    }
    const auto distance = static_cast<float>(travel_);

    const Ring& nearest = rings_[ringOrder_[0]];
    if (nearest[0].z - distance + kRecycleMargin <= 0.0f) {
        // 90 rings of 20 degrees are five full turns, so x and y fit again.
        const int moved = ringOrder_[0];
        const Ring& farthest = rings_[ringOrder_[kRings - 1]];
        for (int p = 0; p < kRingPoints; ++p) rings_[moved][p].z = farthest[p].z + kRingSpacing;
        for (int i = 0; i + 1 < kRings; ++i) ringOrder_[i] = ringOrder_[i + 1];
        ringOrder_[kRings - 1] = moved;
    }

    const double windingAngle = static_cast<double>(distance) * kWindingRate;
    const auto cameraX = static_cast<float>(kWindingX * std::cos(windingAngle));
    const auto cameraY = static_cast<float>(kWindingY * std::sin(windingAngle));
    const float centreX = screenWidth / 2.0f;
    const float centreY = screenHeight / 2.0f;
    for (int r = 0; r < kRings; ++r) {
        for (int p = 0; p < kRingPoints; ++p) {
            const Point& point = rings_[r][p];
            const float f = 1.0f / (point.z - distance + kCameraDistance);
            factors_[r][p] = f;
            projected_[r][p] = {f * (point.x - cameraX) * kFocalLength + centreX,
                                f * (point.y - cameraY) * kFocalLength + centreY};
        }
    }
}

void Tunnel::drawWalls(TexGen texGen, float opacity) {
    if (texGen == TexGen::ObjectLinear) {
        // s follows the screen x in pixels: the texture repeats once per pixel.
        static constexpr GLfloat kPlane[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, kPlane);
        glEnable(GL_TEXTURE_GEN_S);
    } else if (texGen == TexGen::SphereMap) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
    }
    glColor4f(1.0f, 1.0f, 1.0f, opacity);

    glBegin(GL_QUADS);
    for (int k = 0; k < kRings; ++k) {
        const int n = k + 1 < kRings ? k + 1 : 0;
        const auto& a = projected_[ringOrder_[k]];
        const auto& b = projected_[ringOrder_[n]];
        float sA = static_cast<float>((k + phase_) % kRings * 255 / kRings) / 256.0f;
        float sB = static_cast<float>((k + phase_ + 1) % kRings * 255 / kRings) / 256.0f;
        if (sB - sA < -0.1f) {
            // The seam where the phase wraps gets a strip of its own.
            sA = 0.0f;
            sB = 0.011111111f;
        }
        for (int h = 0; h < kRingPoints - 1; ++h) {
            const float t0 = static_cast<float>(h) / 8.0f;
            const float t1 = static_cast<float>(h + 1) / 8.0f;
            glTexCoord2f(sA, t0);
            glVertex2f(a[h].x, a[h].y);
            glTexCoord2f(sB, t0);
            glVertex2f(b[h].x, b[h].y);
            glTexCoord2f(sB, t1);
            glVertex2f(b[h + 1].x, b[h + 1].y);
            glTexCoord2f(sA, t1);
            glVertex2f(a[h + 1].x, a[h + 1].y);
        }
    }
    glEnd();

    glDisable(GL_TEXTURE_GEN_S);
    phase_ = (phase_ + 1) % kRings;
}

}  // namespace zenlith
