// Draws the scene with Mesa offscreen and reads the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/linux/egl/egl_offscreen_context.h"
#include "scene/scene.h"
#include "tests/scene/scene_fakes.h"

namespace zenlith {
namespace {

using testing::FakeClock;
using testing::FakeResources;

struct Pixel {
    int r, g, b;
};

// A texture of 256 x 256 RGB texels from a function of (column, row).
template <typename F>
std::vector<std::uint8_t> makeTexture(F texel) {
    std::vector<std::uint8_t> image(TextureSet::kResourceBytes);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const Pixel p = texel(column, row);
            std::uint8_t* t = &image[(row * 256 + column) * 3];
            t[0] = static_cast<std::uint8_t>(p.r);
            t[1] = static_cast<std::uint8_t>(p.g);
            t[2] = static_cast<std::uint8_t>(p.b);
        }
    }
    return image;
}

class SceneRender : public ::testing::Test {
  protected:
    void start(SceneParameters p, int width, int height, std::uint32_t ticks = 0) {
        ASSERT_TRUE(context_.create(width, height)) << context_.error();
        p.screenWidth = static_cast<float>(width);
        p.screenHeight = static_cast<float>(height);
        clock_.setTicks(ticks);
        scene_ = std::make_unique<Scene>(p, clock_, resources_, context_);
        scene_->setUpScene();
    }

    void drawFrames(int frames) {
        for (int f = 0; f < frames; ++f) scene_->drawFrame();
        pixels_ = context_.readPixels();
    }

    // Window coordinates: origin bottom-left, as the scene draws.
    Pixel at(int x, int y) const {
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * context_.width() + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Whether window pixel (x, y) lies within margin pixels of a sparkle.
    bool nearSparkle(float x, float y, float margin) const {
        const float scale = scene_->pixelsPerUnit();
        for (int s = 0; s < SmallStarField::kSparkles; ++s) {
            const Vertex2 c = scene_->smallStars().sparkleVertex(s, 0);
            if (std::fabs(c.x * scale - x) < margin && std::fabs(c.y * scale - y) < margin) {
                return true;
            }
        }
        return false;
    }

    // How many pixels of the picture are black.
    long blackPixels() const {
        long black = 0;
        const std::size_t count = pixels_.size() / 4;
        const std::uint8_t* p = pixels_.data();
        for (std::size_t i = 0; i < count; ++i, p += 4) black += (p[0] | p[1] | p[2]) == 0;
        return black;
    }

    EglOffscreenContext context_;
    FakeClock clock_;
    FakeResources resources_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::uint8_t> pixels_;
};

SceneParameters backgroundOnly(int background) {
    SceneParameters p;
    p.backgroundNumber = background;
    p.smallStarCount = 0;
    p.largeStarCount = 0;
    p.smallStarSpeed = 0.0f;
    return p;
}

TEST_F(SceneRender, StillBackgroundFillsTheScreenWithRowZeroAlongTheTop) {
    // Row r of the texture: (r, 255 - r, 100); drawn with opacity 0.7 over black.
    resources_.images[1115] = makeTexture([](int, int row) { return Pixel{row, 255 - row, 100}; });
    start(backgroundOnly(0), 320, 240);
    drawFrames(1);
    int checked = 0;
    for (int x = 5; x < 320; x += 10) {
        for (const auto& [y, row] :
             {std::pair{239, 0.0}, std::pair{120, 127.5}, std::pair{0, 255.0}}) {
            if (nearSparkle(static_cast<float>(x), static_cast<float>(y), 9.0f)) continue;
            const Pixel p = at(x, y);
            EXPECT_NEAR(p.r, 0.7 * row, 5) << x << "," << y;
            EXPECT_NEAR(p.g, 0.7 * (255 - row), 5) << x << "," << y;
            EXPECT_NEAR(p.b, 70, 3) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 60);
}

TEST_F(SceneRender, WithoutBackgroundOnlyTheSparklesShowOnBlack) {
    resources_.images[1115] = makeTexture([](int, int) { return Pixel{255, 255, 255}; });
    SceneParameters p = backgroundOnly(0);
    p.showBackground = 0;
    start(p, 320, 240);
    drawFrames(3);
    int lit = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const Pixel c = at(x, y);
            const bool black = c.r == 0 && c.g == 0 && c.b == 0;
            if (!black) {
                ++lit;
                ASSERT_TRUE(
                    nearSparkle(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 8.0f))
                    << x << "," << y;
            }
        }
    }
    EXPECT_GT(lit, 30);
}

TEST_F(SceneRender, TunnelShowsOnlyClockwiseQuads) {
    // Texture columns 0 to 2, which only the nearest ring pair and the seam
    // use on the first frame, are red; the rest is green.
    resources_.images[159] = makeTexture([](int column, int) {
        return column < 3 ? Pixel{255, 0, 0} : Pixel{0, 255, 0};
    });
    start(backgroundOnly(2), 640, 480);
    drawFrames(1);
    // The seam quads would cover the whole screen up to the far end; culled,
    // red shows only in the outer band of the nearest rings.
    int redInside = 0;
    int redOutside = 0;
    int greenInside = 0;
    for (int y = 0; y < 480; y += 2) {
        for (int x = 0; x < 640; x += 2) {
            const Pixel c = at(x, y);
            const bool red = c.r > 40 && c.r > c.g;
            const double r = std::hypot(x - 320.0, y - 240.0);
            if (r < 150.0) {
                redInside += red ? 1 : 0;
                greenInside += c.g > 40 && c.g > 2 * c.r ? 1 : 0;
            } else if (r > 250.0) {
                redOutside += red ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(redInside, 0);
    EXPECT_GT(greenInside, 1000);
    EXPECT_GT(redOutside, 100);
}

// Which tint a colour shows: 0 bluish, 1 reddish, 2 greenish, 3 white.
int tintOf(Pixel p) {
    const int top = std::max({p.r, p.g, p.b});
    const auto low = [&](int c) { return c < top * 0.93; };
    if (low(p.r) && low(p.g) && !low(p.b)) return 0;
    if (!low(p.r) && low(p.g) && low(p.b)) return 1;
    if (low(p.r) && !low(p.g) && low(p.b)) return 2;
    if (!low(p.r) && !low(p.g) && !low(p.b)) return 3;
    return -1;
}

int tintIndex(const Rgba& c) {
    if (c.b > c.r) return 0;
    if (c.r > c.g) return 1;
    if (c.g > c.r) return 2;
    return 3;
}

TEST_F(SceneRender, DotsAndSparklesShowTheirTints) {
    SceneParameters p = backgroundOnly(0);
    p.showBackground = 0;
    p.smallStarCount = 400;
    start(p, 640, 480);
    drawFrames(1);
    const SmallStarField& field = scene_->smallStars();
    int matched = 0;
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const Vertex2 d = field.dot(i);
        bool isolated = !nearSparkle(d.x, d.y, 10.0f);
        for (int j = 0; j < 400 && isolated; ++j) {
            isolated = j == i || std::fabs(field.dot(j).x - d.x) > 3 ||
                       std::fabs(field.dot(j).y - d.y) > 3;
        }
        if (!isolated) continue;
        // The brightest pixel the dot touches.
        Pixel best{0, 0, 0};
        const int cx = static_cast<int>(d.x);
        const int cy = static_cast<int>(d.y);
        for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, 479); ++y) {
            for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, 639); ++x) {
                const Pixel c = at(x, y);
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        }
        if (std::max({best.r, best.g, best.b}) < 60) continue;  // too dim to tell
        ++checked;
        matched += tintOf(best) == tintIndex(field.dotColour(i)) ? 1 : 0;
    }
    EXPECT_GT(checked, 100);
    EXPECT_GE(matched, checked * 95 / 100);

    int sparkles = 0;
    for (int s = 0; s < SmallStarField::kSparkles; ++s) {
        const Vertex2 c = field.sparkleVertex(s, 0);
        if (c.x < 1 || c.y < 1 || c.x > 638 || c.y > 478) continue;
        bool alone = true;
        for (int t = 0; t < SmallStarField::kSparkles && alone; ++t) {
            const Vertex2 o = field.sparkleVertex(t, 0);
            alone = t == s || std::fabs(o.x - c.x) > 14 || std::fabs(o.y - c.y) > 14;
        }
        for (int i = 0; i < 400 && alone; ++i) {
            alone = std::fabs(field.dot(i).x - c.x) > 3 || std::fabs(field.dot(i).y - c.y) > 3;
        }
        if (!alone) continue;
        const Pixel centre = at(static_cast<int>(c.x), static_cast<int>(c.y));
        EXPECT_EQ(tintOf(centre), tintIndex(field.sparkleColour(s, 0))) << "sparkle " << s;
        ++sparkles;
    }
    EXPECT_GT(sparkles, 10);
}

TEST_F(SceneRender, BigStarDiscIsBrightInTheCentreAndFadesAtTheRim) {
    resources_.images[1134] = makeTexture([](int, int) { return Pixel{255, 255, 255}; });
    SceneParameters p = backgroundOnly(0);
    p.showBackground = 0;
    p.largeStarCount = 1;
    p.showTrails = 0;
    // A seed whose first star sits well inside the screen, clear of sparkles.
    std::uint32_t seed = 0;
    for (;; ++seed) {
        ASSERT_LT(seed, 256u);
        start(p, 640, 480, seed);
        const BigStarGroup& g = scene_->group(0);
        if (g.x() > 80 && g.x() < 560 && g.y() > 80 && g.y() < 400 &&
            !nearSparkle(g.x(), g.y(), 75))
            break;
    }
    const float cx = scene_->group(0).x();
    const float cy = scene_->group(0).y();
    drawFrames(1);  // drawn at its set-up place with radius 60, centre alpha 0.99
    const Pixel centre = at(static_cast<int>(cx), static_cast<int>(cy));
    EXPECT_GT(centre.r, 235);
    EXPECT_EQ(centre.r, centre.b);
    const int dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& d : dirs) {
        int previous = 256;
        for (int r = 0; r <= 56; r += 4) {
            const Pixel c = at(static_cast<int>(cx) + d[0] * r, static_cast<int>(cy) + d[1] * r);
            // Alpha falls linearly from the centre to the rim.
            EXPECT_NEAR(c.r, 252.0 * (1.0 - r / 60.0), 12) << r;
            EXPECT_LE(c.r, previous);
            previous = c.r;
        }
        const Pixel outside =
            at(static_cast<int>(cx) + d[0] * 64, static_cast<int>(cy) + d[1] * 64);
        EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    }
}

struct Size {
    int width;
    int height;
};

class SceneAtSize : public SceneRender, public ::testing::WithParamInterface<Size> {};

// Across 1,000 steps, the start and the new start at the end of the rings
// (step 772) included, the walls (and their fill) cover every pixel: with a
// texture without black texels, no pixel stays black. The flight repeats
// itself from the new start on, so at 640 x 480 every frame of the first
// flight is looked at, and the first ones of the next. A larger picture has
// the geometry in units of its aspect, at more pixels: its frames are looked
// at in the steps after each start, where the strip before the nearest ring
// closes the edges, and on every seventh step, which meets every ring's place
// (a ring passes in 60/7 steps) and every stretch in which the far end shows.
TEST_P(SceneAtSize, TheTunnelCoversEveryPixelAcrossANewStart) {
    const Size size = GetParam();
    const auto texture = makeTexture([](int column, int row) {
        return Pixel{40 + column % 200, 40 + row % 200, 120};
    });
    for (int id : TextureSet::kResourceIds) resources_.images[id] = texture;
    start(backgroundOnly(3), size.width, size.height);
    const bool wholeFlight = size.width * size.height <= 640 * 480;
    long worst = 0;
    int worstFrame = 0;
    for (int frame = 1; frame <= 1000; ++frame) {
        const bool afterStart = frame <= 8 || (frame >= 772 && frame < 780);
        const bool looked = afterStart || frame % 7 == 0 || (wholeFlight && frame < 772);
        if (!looked) {
            scene_->step();
            continue;
        }
        drawFrames(1);
        const long black = blackPixels();
        if (black > worst) {
            worst = black;
            worstFrame = frame;
        }
    }
    EXPECT_EQ(worst, 0) << "frame " << worstFrame << ": "
                        << 100.0 * static_cast<double>(worst) / (size.width * size.height)
                        << " % of the picture black";
    EXPECT_EQ(scene_->tunnel().travel(), 20 * (1000 - 771));  // the new start came
}

// A big star's disc is round whatever the aspect, and as large relative to
// the window's height as at 640 x 480.
TEST_P(SceneAtSize, ABigStarIsARoundDiscOfTheSameShareOfTheHeight) {
    const Size size = GetParam();
    resources_.images[1134] = makeTexture([](int, int) { return Pixel{255, 255, 255}; });
    SceneParameters p = backgroundOnly(0);
    p.showBackground = 0;
    p.largeStarCount = 1;
    p.showTrails = 0;
    // A seed whose first star sits well inside the picture.
    for (std::uint32_t seed = 0;; ++seed) {
        ASSERT_LT(seed, 256u);
        start(p, size.width, size.height, seed);
        const BigStarGroup& g = scene_->group(0);
        if (g.x() > 80 && g.x() < scene_->unitsWide() - 80 && g.y() > 80 && g.y() < 400 &&
            !nearSparkle(g.x() * scene_->pixelsPerUnit(), g.y() * scene_->pixelsPerUnit(),
                         75 * scene_->pixelsPerUnit()))
            break;
    }
    drawFrames(1);
    const float scale = scene_->pixelsPerUnit();
    const int cx = static_cast<int>(scene_->group(0).x() * scale);
    const int cy = static_cast<int>(scene_->group(0).y() * scale);
    const int reach = static_cast<int>(70 * scale);
    int left = cx;
    int right = cx;
    int bottom = cy;
    int top = cy;
    for (int y = std::max(cy - reach, 0); y < std::min(cy + reach, size.height); ++y) {
        for (int x = std::max(cx - reach, 0); x < std::min(cx + reach, size.width); ++x) {
            if (at(x, y).r < 24) continue;  // the rim fades to nothing
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    const double wide = right - left + 1;
    const double high = top - bottom + 1;
    EXPECT_NEAR(wide / high, 1.0, 0.05) << wide << " x " << high;
    // As many pixels across as its vertices say (less what the fading rim
    // hides): 60 units, the first frame's radius, whatever the size.
    const BigStarGroup& g = scene_->group(0);
    const double radius = (g.drawnVertex(1).x - g.drawnVertex(0).x) * scale;
    EXPECT_EQ(g.drawnVertex(1).x - g.drawnVertex(0).x, 60.0f);
    EXPECT_NEAR(high / (2.0 * radius), 0.9, 0.05) << high << " for a radius of " << radius;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneAtSize,
                         ::testing::Values(Size{640, 480}, Size{1280, 1024}, Size{1920, 1080},
                                           Size{2560, 1440}),
                         [](const ::testing::TestParamInfo<Size>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace zenlith
