#include "scene/tunnel.h"

#include <GL/gl.h>

#include <algorithm>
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

// The outward normals of the octagon's sides (not of unit length), side h
// running from corner h to corner h + 1.
constexpr std::array<Vertex2, Tunnel::kRingPoints - 1> outwardNormals() {
    std::array<Vertex2, Tunnel::kRingPoints - 1> normals{};
    for (int h = 0; h < Tunnel::kRingPoints - 1; ++h) {
        normals[h] = {kOctagon[h + 1].y - kOctagon[h].y, kOctagon[h].x - kOctagon[h + 1].x};
    }
    return normals;
}
constexpr std::array<Vertex2, Tunnel::kRingPoints - 1> kOutward = outwardNormals();
constexpr float kFarEndMargin = 0.02f;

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

float Tunnel::focalLength(float width, float height) {
    return kFocalLength * std::max(width / 640.0f, height / 480.0f);
}

void Tunnel::step() {
    travel_ += kStep;
    // At the end of the rings the geometry starts over; it then matches the
    // first step's exactly.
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
    shownPhase_ = phase_;
    phase_ = (phase_ + 1) % kRings;
}

void Tunnel::skipSteps(std::int64_t steps) {
    if (steps <= 0) return;
    const int phase = static_cast<int>((phase_ + steps) % kRings);
    // The steps since the rings were built, and where the flight will be.
    const std::int64_t done = travel_ / kStep;
    const std::int64_t total = done + steps;
    const std::int64_t target = total <= kFlightSteps ? total : (total - 1) % kFlightSteps + 1;
    std::int64_t at = done;
    if (target < done) {
        buildTunnel();
        travel_ = 0;
        at = 0;
    }
    for (; at < target; ++at) step();
    phase_ = phase;
    shownPhase_ = (phase + kRings - 1) % kRings;
}

void Tunnel::project(float width, float height) {
    const auto distance = static_cast<float>(travel_);
    const double windingAngle = static_cast<double>(distance) * kWindingRate;
    const auto cameraX = static_cast<float>(kWindingX * std::cos(windingAngle));
    const auto cameraY = static_cast<float>(kWindingY * std::sin(windingAngle));
    const float centreX = width / 2.0f;
    const float centreY = height / 2.0f;
    const float focal = focalLength(width, height);
    for (int r = 0; r < kRings; ++r) {
        for (int p = 0; p < kRingPoints; ++p) {
            const Point& point = rings_[r][p];
            const float f = 1.0f / (point.z - distance + kCameraDistance);
            factors_[r][p] = f;
            projected_[r][p] = {f * (point.x - cameraX) * focal + centreX,
                                f * (point.y - cameraY) * focal + centreY};
        }
    }

    findFarEnd();

    // Right after a new start the nearest ring is farther ahead than it ever
    // is later, and leaves the screen's edges open: the ring before it (the
    // farthest ring's winding, five turns back) closes them.
    const float frontZ = rings_[ringOrder_[0]][0].z - kRingSpacing;
    frontStrip_ = frontZ - distance + kCameraDistance > kCameraDistance - kRecycleMargin;
    if (frontStrip_) {
        const float f = 1.0f / (frontZ - distance + kCameraDistance);
        const Ring& farthest = rings_[ringOrder_[kRings - 1]];
        for (int p = 0; p < kRingPoints; ++p) {
            front_[p] = {f * (farthest[p].x - cameraX) * focal + centreX,
                         f * (farthest[p].y - cameraY) * focal + centreY};
        }
    }
}

void Tunnel::findFarEnd() {
    // Every ring is the template octagon moved and scaled, so their sides
    // run in the same eight directions: what lies inside all of them lies
    // on the inner side of each direction's innermost side.
    std::array<float, kRingPoints - 1> limit{};
    for (int h = 0; h < kRingPoints - 1; ++h) {
        const Vertex2 normal = kOutward[h];
        float innermost = normal.x * projected_[0][h].x + normal.y * projected_[0][h].y;
        for (int r = 1; r < kRings; ++r) {
            innermost =
                std::min(innermost, normal.x * projected_[r][h].x + normal.y * projected_[r][h].y);
        }
        // A hair beyond, so that a pixel whose centre lies on a side, which
        // the rasterizer may give to neither the wall nor the far end, is not
        // left out.
        limit[h] = innermost + kFarEndMargin * std::sqrt(normal.x * normal.x + normal.y * normal.y);
    }
    // The farthest ring, cut by those sides (anticlockwise, as the rings run).
    std::array<Vertex2, kMaxFarEnd> next{};
    const ProjectedRing& farthest = projected_[ringOrder_[kRings - 1]];
    farEndCount_ = kRingPoints - 1;
    for (int i = 0; i < farEndCount_; ++i) farEnd_[i] = farthest[i];
    for (int h = 0; h < kRingPoints - 1 && farEndCount_ > 0; ++h) {
        const Vertex2 normal = kOutward[h];
        const auto outside = [&](const Vertex2& v) {
            return normal.x * v.x + normal.y * v.y - limit[h];
        };
        int kept = 0;
        for (int i = 0; i < farEndCount_; ++i) {
            const Vertex2& a = farEnd_[i];
            const Vertex2& b = farEnd_[(i + 1) % farEndCount_];
            const float da = outside(a);
            const float db = outside(b);
            if (da <= 0.0f) next[kept++] = a;
            if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
                const float t = da / (da - db);
                next[kept++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            }
        }
        farEndCount_ = kept;
        farEnd_ = next;
    }
}

void Tunnel::stripS(int k, float& sA, float& sB) const {
    const int slot = (k + shownPhase_ + kRings) % kRings;
    sA = static_cast<float>(slot * 255 / kRings) / 256.0f;
    sB = static_cast<float>((slot + 1) % kRings * 255 / kRings) / 256.0f;
    if (sB - sA < -0.1f) {
        // The seam where the phase wraps gets a strip of its own.
        sA = 0.0f;
        sB = 0.011111111f;
    }
}

namespace {

// One wall segment between ring a (nearer) and ring b, clockwise on the screen.
void sendQuad(const Vertex2* a, const Vertex2* b, int h, float sA, float sB) {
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

}  // namespace

void Tunnel::sendWallQuads() const {
    for (int k = 0; k < kRings; ++k) {
        const int n = k + 1 < kRings ? k + 1 : 0;
        const Vertex2* a = projected_[ringOrder_[k]].data();
        const Vertex2* b = projected_[ringOrder_[n]].data();
        float sA = 0.0f;
        float sB = 0.0f;
        stripS(k, sA, sB);
        for (int h = 0; h < kRingPoints - 1; ++h) sendQuad(a, b, h, sA, sB);
    }
}

void Tunnel::sendFrontStrip() const {
    float sA = 0.0f;
    float sB = 0.0f;
    stripS(-1, sA, sB);
    const Vertex2* nearest = projected_[ringOrder_[0]].data();
    for (int h = 0; h < kRingPoints - 1; ++h) sendQuad(front_.data(), nearest, h, sA, sB);
}

void Tunnel::sendFarEnd() const {
    if (farEndCount_ < 3) return;
    float sA = 0.0f;
    float sB = 0.0f;
    stripS(kRings - 1, sA, sB);
    // As a fan of quads, in reverse so that they run clockwise and survive
    // culling; an odd corner closes with a quad folded onto a triangle.
    const auto corner = [&](int i) {
        const Vertex2& v = farEnd_[farEndCount_ - 1 - i];
        glTexCoord2f(sA, 0.5f);
        glVertex2f(v.x, v.y);
    };
    for (int i = 1; i + 1 < farEndCount_; i += 2) {
        corner(0);
        corner(i);
        corner(i + 1);
        corner(i + 2 < farEndCount_ ? i + 2 : i + 1);
    }
}

void Tunnel::drawWalls(TexGen texGen, float opacity, float pixelsPerUnit) {
    if (texGen == TexGen::ObjectLinear) {
        // s follows the screen x in pixels: the texture repeats once per pixel.
        const GLfloat plane[4] = {pixelsPerUnit, 0.0f, 0.0f, 0.0f};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
        glEnable(GL_TEXTURE_GEN_S);
    } else if (texGen == TexGen::SphereMap) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
    }
    glColor4f(1.0f, 1.0f, 1.0f, opacity);

    glBegin(GL_QUADS);
    if (frontStrip_) sendFrontStrip();
    sendWallQuads();
    // Only where no wall is: every pixel a wall drew keeps its colour.
    sendFarEnd();
    glEnd();

    glDisable(GL_TEXTURE_GEN_S);
}

}  // namespace zenlith
