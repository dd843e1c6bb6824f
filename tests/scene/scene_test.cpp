#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "scene/scene.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"

namespace zenlith {
namespace {

using testing::CountingSwap;
using testing::FakeClock;
using testing::FakeResources;
using testing::GlCall;
using testing::GlOp;
using testing::GlRecorder;

// A scene with fakes around it, set up with the recorder logging.
struct SceneRig {
    // Every texture identifier gets a full-size image, so no slot falls back to black unless a
    // test builds its own resources. The fixed default tick count makes the random layout the same
    // on every run.
    explicit SceneRig(SceneParameters p = {}, std::uint32_t ticks = 77) : clock(ticks) {
        for (int id : TextureSet::kResourceIds) {
            resources.images[id] = std::vector<std::uint8_t>(TextureSet::kResourceBytes, 200);
        }
        // Must come before the scene is built: the log then starts with the scene's own set-up
        // calls, and nothing is left over from an earlier test.
        GlRecorder::instance().reset();
        scene = std::make_unique<Scene>(p, clock, resources, swap);
        scene->setUpScene();
    }

    // The scene works on these three objects rather than on copies, which is why a test can change
    // rig.clock between frames. They are declared before the scene so that they are destroyed
    // after it.
    FakeClock clock;
    FakeResources resources;
    CountingSwap swap;
    std::unique_ptr<Scene> scene;
};

// Returns the live log, not a snapshot: a later reset or frame changes what the reference shows,
// and indices found earlier no longer apply.
const std::vector<GlCall>& calls() {
    return GlRecorder::instance().calls;
}

// Finds the first logged call at or after index from whose operation and first enum both match, or
// returns -1. Calls that carry no enum, such as Viewport or Ortho2D, are looked up with 0. As the
// log is in call order, comparing two results compares which call came first.
int indexOf(GlOp op, unsigned e0, int from = 0) {
    for (int i = from; i < static_cast<int>(calls().size()); ++i) {
        if (calls()[i].op == op && calls()[i].e0 == e0) return i;
    }
    return -1;
}

// The reference generator: state * 214013 + 2531011, bits 16 to 30.
struct ReferenceRand {
    std::uint32_t state;
    // The unsigned 32-bit state wraps on overflow, which is part of the sequence. From state 1 the
    // new state is 214013 + 2531011 = 2745024, and shifting right by 16 gives 41, the first value
    // expected below.
    int operator()() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7fff);
    }
};

TEST(SceneRandom, MatchesTheReferenceGenerator) {
    // Left unseeded on purpose: the literal values below hold only if the generator starts from
    // state 1.
    SceneRandom random;
    ReferenceRand reference{1};
    // The first results of the classic generator from its initial state.
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(random.next(), 6334);
    reference();
    reference();
    reference();
    random.seed(123);
    reference.state = 123;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.next(), reference());
    random.seed(5);
    reference.state = 5;
    // A fraction uses up exactly one draw and divides by 32767, so both 0 and 1 can occur. Code
    // that scales a fraction to an index must allow for the 1.
    EXPECT_EQ(random.fraction(), static_cast<float>(reference()) / 32767.0f);
}

TEST(Scene, SetUpSetsTheGlStateInOrder) {
    SceneParameters p;
    p.screenWidth = 800;
    p.screenHeight = 600;
    SceneRig rig(p);
    const int unpack = indexOf(GlOp::PixelStorei, GL_UNPACK_ALIGNMENT);
    const int generate = indexOf(GlOp::GenTextures, 0);
    ASSERT_GE(unpack, 0);
    EXPECT_EQ(calls()[unpack].i0, 1);
    EXPECT_LT(unpack, generate);
    EXPECT_EQ(calls()[generate].i0, TextureSet::kSlots);
    const int viewport = indexOf(GlOp::Viewport, 0);
    ASSERT_GT(viewport, generate);
    EXPECT_EQ(calls()[viewport].f[0], 800.0f);
    EXPECT_EQ(calls()[viewport].f[1], 600.0f);
    // The projection is in units: 480 high, 640 wide at 4:3.
    const int ortho = indexOf(GlOp::Ortho2D, 0);
    ASSERT_GT(ortho, viewport);
    EXPECT_EQ(calls()[ortho].f[1], 640.0f);
    EXPECT_EQ(calls()[ortho].f[3], 480.0f);
    const int blend = indexOf(GlOp::BlendFunc, GL_SRC_ALPHA);
    ASSERT_GT(blend, ortho);
    EXPECT_EQ(calls()[blend].e1, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_GT(indexOf(GlOp::Hint, GL_POINT_SMOOTH_HINT), ortho);
    EXPECT_GT(indexOf(GlOp::FrontFace, GL_CCW), ortho);
    EXPECT_GT(indexOf(GlOp::CullFace, GL_FRONT), ortho);
    EXPECT_EQ(calls().back().op, GlOp::Clear);
    const GlRecorder& gl = GlRecorder::instance();
    EXPECT_EQ(gl.enabled, (std::set<unsigned>{GL_BLEND, GL_POINT_SMOOTH}));
    EXPECT_EQ(rig.swap.swaps, 0);
    EXPECT_EQ(gl.primitives.size(), 0u);
}

TEST(Scene, ResizeTakesTheNewSizeForTheViewportAndProjection) {
    SceneRig rig;
    GlRecorder::instance().reset();
    rig.scene->resize(1000, 500);
    const int viewport = indexOf(GlOp::Viewport, 0);
    ASSERT_GE(viewport, 0);
    EXPECT_EQ(calls()[viewport].f[0], 1000.0f);
    EXPECT_EQ(calls()[viewport].f[1], 500.0f);
    const int ortho = indexOf(GlOp::Ortho2D, 0);
    ASSERT_GT(ortho, viewport);
    // The height is always 480 units, so the width follows the aspect: 1000 * 480 / 500 = 960.
    EXPECT_EQ(calls()[ortho].f[1], 960.0f);
    EXPECT_EQ(calls()[ortho].f[3], 480.0f);
    // A window without area keeps the last picture size.
    GlRecorder::instance().reset();
    rig.scene->resize(0, 300);
    EXPECT_EQ(indexOf(GlOp::Viewport, 0), -1);
}

TEST(Scene, SizesAndPointsScaleWithTheWindowsHeight) {
    SceneParameters p;
    p.screenWidth = 1920;
    p.screenHeight = 1080;
    p.backgroundNumber = 3;
    SceneRig rig(p);
    EXPECT_FLOAT_EQ(rig.scene->unitsWide(), 1920.0f * 480.0f / 1080.0f);
    // Pixels per unit come from the height alone: 1080 / 480 = 2.25. The same scale makes the
    // width 1920 * 480 / 1080, about 853.3 units.
    EXPECT_EQ(rig.scene->pixelsPerUnit(), 2.25f);
    const int viewport = indexOf(GlOp::Viewport, 0);
    ASSERT_GE(viewport, 0);
    EXPECT_EQ(calls()[viewport].f[0], 1920.0f);
    EXPECT_EQ(calls()[viewport].f[1], 1080.0f);
    EXPECT_FLOAT_EQ(calls()[indexOf(GlOp::Ortho2D, 0)].f[1], rig.scene->unitsWide());
    // The stars are spread over the whole width and height in units.
    float widest = 0.0f;
    float highest = 0.0f;
    // All kMaxDots dots have positions, whatever number is drawn, so the loop may read them all.
    // The rig's fixed tick count keeps the 95 % limits below from failing by chance.
    for (int i = 0; i < SmallStarField::kMaxDots; ++i) {
        widest = std::max(widest, rig.scene->smallStars().dot(i).x);
        highest = std::max(highest, rig.scene->smallStars().dot(i).y);
    }
    EXPECT_GT(widest, 0.95f * rig.scene->unitsWide());
    EXPECT_LE(widest, rig.scene->unitsWide());
    EXPECT_GT(highest, 0.95f * 480.0f);
    // Dots and trail points are as many pixels across as a unit.
    GlRecorder::instance().reset();
    rig.scene->drawFrame();
    int sizes = 0;
    for (const GlCall& call : calls()) {
        if (call.op != GlOp::PointSize) continue;
        EXPECT_EQ(call.f[0], 2.25f);
        ++sizes;
    }
    // One size is set for the dots and one for each drawn group's trail; the sparkles set none.
    EXPECT_EQ(sizes, 1 + p.largeStarCount);
}

TEST(Scene, AResizeKeepsTheStarsAtTheirFractionOfTheWidth) {
    SceneRig rig;
    rig.scene->drawFrame();
    // Copied by value, because the resize below moves the dot inside the scene.
    const Vertex2 dot = rig.scene->smallStars().dot(7);
    const float star = rig.scene->group(2).x();
    rig.scene->resize(1280, 480);
    EXPECT_EQ(rig.scene->unitsWide(), 1280.0f);
    // The width goes from 640 to 1280 units, a factor of exactly 2, so exact float comparison is
    // possible. Heights stay at 480 units and y must not change.
    EXPECT_EQ(rig.scene->smallStars().dot(7).x, 2.0f * dot.x);
    EXPECT_EQ(rig.scene->smallStars().dot(7).y, dot.y);
    EXPECT_EQ(rig.scene->group(2).x(), 2.0f * star);
    // A window twice as high has the same units, at twice the pixels.
    rig.scene->resize(2560, 960);
    // 2560 * 480 / 960 is 1280 again, so the stars must stay where the previous resize put them;
    // only the pixel scale doubles.
    EXPECT_EQ(rig.scene->unitsWide(), 1280.0f);
    EXPECT_EQ(rig.scene->pixelsPerUnit(), 2.0f);
    EXPECT_EQ(rig.scene->smallStars().dot(7).x, 2.0f * dot.x);
}

// Several steps and one picture show what as many frames would have shown
// last: the motion does not depend on how often it is drawn.
TEST(Scene, StepsWithoutPicturesEndWhereFramesEnd) {
    SceneParameters p = testing::busiestParameters();
    // Both rigs have the same tick count and the same unchanging calendar second, so they draw
    // identical random numbers and any difference comes from how they are advanced.
    SceneRig framed(p);
    SceneRig stepped(p);
    for (int frame = 0; frame < 300; ++frame) framed.scene->drawFrame();
    // One step short of 300, because the drawFrame that follows makes a step of its own before
    // drawing.
    for (int step = 0; step < 299; ++step) stepped.scene->step();
    GlRecorder::instance().reset();
    stepped.scene->drawFrame();
    // A copy is needed here: the recorder is shared, and the reset before the other scene's
    // picture would empty a reference.
    const auto steppedPrimitives = GlRecorder::instance().primitives;
    EXPECT_EQ(stepped.swap.swaps, 1);
    GlRecorder::instance().reset();
    // Draws without stepping, so this repeats the picture of frame 300. A drawFrame here would put
    // the scene one step ahead of the other.
    framed.scene->draw();
    const auto& framedPrimitives = GlRecorder::instance().primitives;
    ASSERT_EQ(steppedPrimitives.size(), framedPrimitives.size());
    for (std::size_t i = 0; i < framedPrimitives.size(); ++i) {
        const auto& a = steppedPrimitives[i].vertices;
        const auto& b = framedPrimitives[i].vertices;
        ASSERT_EQ(a.size(), b.size()) << i;
        for (std::size_t v = 0; v < a.size(); ++v) {
            ASSERT_EQ(a[v].x, b[v].x);
            ASSERT_EQ(a[v].y, b[v].y);
            ASSERT_EQ(a[v].s, b[v].s);
            ASSERT_EQ(a[v].colour[3], b[v].colour[3]);
        }
    }
    for (int g = 0; g < Scene::kGroups; ++g) {
        for (int v = 0; v < BigStarGroup::kVertices; ++v) {
            ASSERT_EQ(stepped.scene->group(g).drawnVertex(v).x,
                      framed.scene->group(g).drawnVertex(v).x);
        }
    }
    EXPECT_EQ(stepped.scene->stepCount(), 300);
    EXPECT_EQ(framed.scene->stepCount(), 300);
}

TEST(Scene, TexturesGetAlpha255AndMissingOnesStayBlackAndTransparent) {
    FakeClock clock;
    FakeResources resources;
    CountingSwap swap;
    std::vector<std::uint8_t> image(TextureSet::kResourceBytes);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i % 251);
    resources.images[1115] = image;                             // slot 0
    resources.images[1134] = std::vector<std::uint8_t>(7, 90);  // the first star's: too short
    GlRecorder::instance().reset();
    auto scene = std::make_unique<Scene>(SceneParameters{}, clock, resources, swap);
    scene->setUpScene();
    const auto& images = GlRecorder::instance().textureImages;

    const auto& slot0 = images.at(scene->textures().name(0));
    ASSERT_EQ(slot0.size(), 256u * 256u * 4u);
    for (std::size_t t = 0; t < 256 * 256; t += 977) {
        ASSERT_EQ(slot0[4 * t], image[3 * t]);
        ASSERT_EQ(slot0[4 * t + 1], image[3 * t + 1]);
        ASSERT_EQ(slot0[4 * t + 2], image[3 * t + 2]);
        ASSERT_EQ(slot0[4 * t + 3], 255);
    }
    const auto& missing = images.at(scene->textures().name(1));
    EXPECT_TRUE(std::all_of(missing.begin(), missing.end(), [](auto b) { return b == 0; }));
    // Only the two whole texels of a short resource are taken.
    const auto& shortOne = images.at(scene->textures().name(TextureSet::kFirstStarSlot));
    EXPECT_EQ(shortOne[4], 90);
    EXPECT_EQ(shortOne[7], 255);
    EXPECT_EQ(shortOne[8], 0);
    EXPECT_EQ(shortOne[11], 0);
    // Every slot is uploaded as 4-component RGBA with repeat, linear and modulate.
    int uploads = 0;
    for (const GlCall& call : calls()) {
        if (call.op == GlOp::TexImage2D) {
            ++uploads;
            EXPECT_EQ(call.e0, static_cast<unsigned>(GL_RGBA));
            EXPECT_EQ(call.f[1], 4.0f);
        }
    }
    EXPECT_EQ(uploads, TextureSet::kSlots);
    EXPECT_GE(indexOf(GlOp::TexEnvi, GL_TEXTURE_ENV), 0);
}

TEST(Scene, FrameRunsItsPassesInOrderAndSwapsLast) {
    SceneParameters p;
    p.backgroundNumber = 3;
    p.largeStarCount = 2;
    p.smallStarCount = 50;
    SceneRig rig(p);
    for (int frame = 0; frame < 3; ++frame) {
        GlRecorder::instance().reset();
        rig.scene->drawFrame();
        const GlRecorder& gl = GlRecorder::instance();
        ASSERT_FALSE(gl.calls.empty());
        EXPECT_EQ(gl.calls.front().op, GlOp::Clear);
        // Background quads, dots, 30 sparkles, then per group: trail points, disc.
        std::vector<std::string> passes;
        for (const GlCall& call : gl.calls) {
            // Only the background and the trails use Begin, and the primitive type tells them
            // apart. Dots and fans come through DrawArrays.
            if (call.op == GlOp::Begin) passes.push_back(call.e0 == GL_QUADS ? "quads" : "trail");
            if (call.op == GlOp::DrawArrays && call.e0 == GL_POINTS) passes.push_back("dots");
            if (call.op == GlOp::DrawArrays && call.e0 == GL_TRIANGLE_FAN) {
                // Discs and sparkles are both triangle fans, so the vertex count separates them:
                // 42 is a big star's disc.
                passes.push_back(call.i1 == 42 ? "disc" : "sparkle");
            }
        }
        std::vector<std::string> expected = {"quads", "dots"};
        expected.insert(expected.end(), 30, "sparkle");
        for (const char* group : {"trail", "disc", "trail", "disc"}) expected.push_back(group);
        EXPECT_EQ(passes, expected);
        EXPECT_EQ(rig.swap.swaps, frame + 1);
    }
}

TEST(Scene, EveryPassSwitchesOffWhatItSwitchedOn) {
    for (int background = 0; background < 8; ++background) {
        SceneParameters p;
        p.backgroundNumber = background;
        p.largeStarCount = 8;
        SceneRig rig(p);
        for (int frame = 0; frame < 2; ++frame) {
            rig.scene->drawFrame();
            const GlRecorder& gl = GlRecorder::instance();
            // The enabled set is the state left after all calls since the rig was built, so a
            // capability that a pass forgot to turn off would remain in it. The second frame
            // checks that starting from the first frame's leftovers changes nothing.
            EXPECT_EQ(gl.enabled, (std::set<unsigned>{GL_BLEND, GL_POINT_SMOOTH})) << background;
            // The small-star pass leaves the vertex and colour arrays on.
            EXPECT_EQ(gl.clientEnabled, (std::set<unsigned>{GL_VERTEX_ARRAY, GL_COLOR_ARRAY}));
        }
        // Culling and texturing are on exactly while the background is drawn.
        const auto& quads = GlRecorder::instance().primitives.front();
        EXPECT_EQ(quads.mode, static_cast<unsigned>(GL_QUADS));
        EXPECT_TRUE(quads.cullFace);
        // The background number is also the texture slot. The recorder is not reset between the
        // two frames, so this front primitive is the first frame's background.
        EXPECT_EQ(quads.texture, rig.scene->textures().name(background));
        for (const auto& primitive : GlRecorder::instance().primitives) {
            if (primitive.mode == GL_POINTS) {
                EXPECT_FALSE(primitive.cullFace);
            }
        }
    }
}

TEST(Scene, BackgroundsGenerateTheirTextureCoordinates) {
    const struct {
        int background;
        int mode;  // 0: none
        float opacity;
    } cases[] = {{0, 0, 0.7f},
                 {1, 0, 0.7f},
                 {2, 0, 0.5f},
                 {3, 0, 0.5f},
                 {4, GL_OBJECT_LINEAR, 0.5f},
                 {5, 0, 0.5f},
                 {6, GL_SPHERE_MAP, 0.8f},
                 {7, GL_SPHERE_MAP, 1.0f}};
    for (const auto& c : cases) {
        SceneParameters p;
        p.backgroundNumber = c.background;
        SceneRig rig(p);
        // Dropping the set-up calls matters for the checks for -1 below, which must speak of this
        // frame alone.
        GlRecorder::instance().reset();
        rig.scene->drawFrame();
        const int texGen = indexOf(GlOp::TexGeni, GL_S);
        if (c.mode == 0) {
            EXPECT_EQ(texGen, -1) << c.background;
            EXPECT_EQ(indexOf(GlOp::Enable, GL_TEXTURE_GEN_S), -1);
        } else {
            ASSERT_GE(texGen, 0) << c.background;
            EXPECT_EQ(calls()[texGen].i0, c.mode);
            const int on = indexOf(GlOp::Enable, GL_TEXTURE_GEN_S);
            const int off = indexOf(GlOp::Disable, GL_TEXTURE_GEN_S);
            // Generation must be on before the first quad begins and go off only after the quads
            // end, since GL does not allow Enable or Disable between Begin and End. The search for
            // End starts at the Enable.
            EXPECT_LT(on, indexOf(GlOp::Begin, GL_QUADS));
            EXPECT_GT(off, indexOf(GlOp::End, 0, on));
        }
        if (c.mode == GL_OBJECT_LINEAR) {
            const int plane = indexOf(GlOp::TexGenfv, GL_S);
            ASSERT_GE(plane, 0);
            // With this plane s takes x at full weight, nothing from y and no constant offset.
            EXPECT_EQ(calls()[plane].f[0], 1.0f);
            EXPECT_EQ(calls()[plane].f[1], 0.0f);
            EXPECT_EQ(calls()[plane].f[3], 0.0f);
        }
        // The first frame's walls come with the strip in front of them, and
        // perhaps a far end.
        const auto& quads = GlRecorder::instance().primitives.front().vertices;
        if (c.background < 2) {
            // Backgrounds 0 and 1 are still images, a single quad; from 2 on it is the tunnel,
            // with at least 2912 vertices, or 728 quads.
            EXPECT_EQ(quads.size(), 4u);
        } else {
            EXPECT_GE(quads.size(), 2880u + 32u);
        }
        EXPECT_EQ(quads.front().colour[3], c.opacity);
    }
}

TEST(Scene, StillImagePutsTextureRowZeroAlongTheTop) {
    SceneParameters p;
    p.backgroundNumber = 0;
    p.screenWidth = 1024;
    p.screenHeight = 768;
    SceneRig rig(p);
    GlRecorder::instance().reset();
    rig.scene->drawFrame();
    // The corners run from bottom left up and round clockwise. The order matters: with
    // counter-clockwise as the culled front face, a quad wound the other way would vanish.
    const auto& q = GlRecorder::instance().primitives.front().vertices;
    ASSERT_EQ(q.size(), 4u);
    // 1024 x 768 is 640 x 480 units, and 4:3 shows the whole image.
    const float expected[4][4] = {{0, 0, 0, 1}, {0, 480, 0, 0}, {640, 480, 1, 0}, {640, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].x, expected[i][0]);
        EXPECT_EQ(q[i].y, expected[i][1]);
        EXPECT_EQ(q[i].s, expected[i][2]);
        EXPECT_EQ(q[i].t, expected[i][3]);
    }
}

// Another aspect shows the middle of the image at the proportions it has
// at 4:3: cut at the top and bottom when wider, at the sides when narrower.
TEST(Scene, StillImageIsCroppedNeverStretched) {
    struct Case {
        float width, height;
        // The s pair is the left and right edge of the visible part, the t pair its top and
        // bottom. At 1920 x 1080 the visible share of the height is (4/3) / (16/9) = 0.75, which
        // cuts 0.125 from each end. At 1280 x 1024 the share of the width is 1.25 / (4/3) =
        // 0.9375, which cuts 0.03125 from each side.
        float s0, s1, t0, t1;
    };
    for (const Case& c :
         {Case{1920, 1080, 0, 1, 0.125f, 0.875f}, Case{1280, 1024, 0.03125f, 0.96875f, 0, 1},
          Case{480, 480, 0.125f, 0.875f, 0, 1}}) {
        SceneParameters p;
        p.backgroundNumber = 1;
        p.screenWidth = c.width;
        p.screenHeight = c.height;
        SceneRig rig(p);
        GlRecorder::instance().reset();
        rig.scene->drawFrame();
        const auto& q = GlRecorder::instance().primitives.front().vertices;
        ASSERT_EQ(q.size(), 4u);
        EXPECT_FLOAT_EQ(q[2].x, rig.scene->unitsWide()) << c.width;
        EXPECT_FLOAT_EQ(q[0].s, c.s0) << c.width;
        EXPECT_FLOAT_EQ(q[2].s, c.s1) << c.width;
        EXPECT_FLOAT_EQ(q[1].t, c.t0) << c.width;
        EXPECT_FLOAT_EQ(q[0].t, c.t1) << c.width;
        // Texels per pixel the same both ways, as at 4:3 (a 256 x 256 image
        // over 4 x 3).
        const float across = (q[2].s - q[0].s) / c.width;
        const float down = (q[0].t - q[1].t) / c.height;
        // For 1920 x 1080 this is (1 / 1920) / (0.75 / 1080) = 0.75, the value an uncropped 4:3
        // picture has.
        EXPECT_NEAR(across / down, 3.0f / 4.0f, 1e-4) << c.width;
    }
}

TEST(Scene, WithoutBackgroundNoTextureIsBoundBeforeTheStars) {
    SceneParameters p;
    p.showBackground = 0;
    SceneRig rig(p);
    GlRecorder::instance().reset();
    rig.scene->drawFrame();
    const int firstDraw = indexOf(GlOp::DrawArrays, GL_POINTS);
    ASSERT_GE(firstDraw, 0);
    // The background would come before the dots, so the calls up to the first point draw are
    // enough to show that it is skipped.
    for (int i = 0; i < firstDraw; ++i) {
        EXPECT_NE(calls()[i].op, GlOp::BindTexture);
        EXPECT_NE(calls()[i].op, GlOp::Begin);
    }
    // The tunnel does not move either.
    EXPECT_EQ(rig.scene->tunnel().travel(), 0);
}

TEST(Scene, LimitsHandEditedValues) {
    // An unknown background shows the catalogue's last.
    constexpr int kLast = kBackgroundCount - 1;
    const struct {
        int smallStars, largeStars, background;
        int expectedSmall, expectedLarge, expectedBackground;
    } cases[] = {{1000, 50, 12, 400, 8, kLast},
                 {-5, -1, -1, 0, 0, kLast},
                 {400, 8, 0, 400, 8, 0},
                 {0, 0, 7, 0, 0, 7}};
    for (const auto& c : cases) {
        SceneParameters p;
        p.smallStarCount = c.smallStars;
        p.largeStarCount = c.largeStars;
        p.backgroundNumber = c.background;
        SceneRig rig(p);
        EXPECT_EQ(rig.scene->parameters().smallStarCount, c.expectedSmall);
        EXPECT_EQ(rig.scene->parameters().largeStarCount, c.expectedLarge);
        EXPECT_EQ(rig.scene->parameters().backgroundNumber, c.expectedBackground);
        rig.scene->drawFrame();  // and draws without reading past an array
    }
}

TEST(Scene, RandomBackgroundComesFromTheTickCountAndIsNeverSeven) {
    int seen[7] = {};
    for (std::uint32_t ticks = 0; ticks < 256; ++ticks) {
        SceneParameters p;
        p.randomBackground = 1;
        // Set to the one number the random choice cannot give, so a setting that survived would be
        // noticed.
        p.backgroundNumber = 7;
        // 0x12300 has a zero low byte, so the sum's low 8 bits equal ticks, the value that seeds
        // the reference.
        SceneRig rig(p, ticks + 0x12300);  // only the low 8 bits count
        ReferenceRand reference{ticks};
        reference();
        reference();
        // The third draw after seeding picks the background. The factor 6.99 keeps the largest
        // draw, a fraction of exactly 1, at 6 after truncation.
        const int expected = static_cast<int>(static_cast<float>(reference()) / 32767.0f * 6.99f);
        ASSERT_EQ(rig.scene->parameters().backgroundNumber, expected) << ticks;
        ++seen[expected];
    }
    // 256 seeds over 7 backgrounds average about 36 each, so more than 15 shows that none is
    // neglected without asking for an even spread.
    for (int count : seen) EXPECT_GT(count, 15);
    SceneRig fixed({}, 5);
    EXPECT_EQ(fixed.scene->parameters().backgroundNumber, 7);
}

TEST(Scene, SetUpDrawsItsRandomNumbersInAFixedOrder) {
    // The big stars come first after one thrown-away draw: size, y, x.
    SceneParameters p;
    p.screenWidth = 1024;
    p.screenHeight = 768;
    SceneRig rig(p, 0x1ab);
    // Only the low byte of the tick count 0x1ab is the seed. This one reference runs on through
    // the whole test, so a draw added, removed or moved in set-up makes all later comparisons
    // fail.
    ReferenceRand reference{0xab};
    reference();
    for (int k = 0; k < 8; ++k) {
        const BigStarGroup& g = rig.scene->group(k);
        // The remainder by 140 plus 10 gives whole sizes from 10 to 149.
        EXPECT_EQ(g.size(), static_cast<float>(reference() % 140 + 10));
        // In units: 1024 x 768 is 640 x 480.
        EXPECT_EQ(g.y(), static_cast<float>(static_cast<int>(reference() / 32767.0f * 480.0f)));
        EXPECT_EQ(g.x(), static_cast<float>(static_cast<int>(reference() / 32767.0f * 640.0f)));
        // Textures 1 to 4 repeat, so groups 0 and 4 share number 1.
        EXPECT_EQ(g.textureIndex(), k % 4 + 1);
        EXPECT_EQ(g.radius(), 60.0f);
        EXPECT_EQ(g.vx(), 0.0f);  // moveRandom: at rest until steered
    }
    // Then the sparkles: position x, y and tint per sparkle.
    const Vertex2 first = rig.scene->smallStars().sparklePosition(0);
    // One discarded draw and three for each of eight groups make 25, so this is draw 26. Sparkle
    // positions keep their fraction, while the big stars' positions are cut to whole units.
    EXPECT_EQ(first.x, reference() / 32767.0f * 640.0f);
    EXPECT_EQ(first.y, reference() / 32767.0f * 480.0f);
}

TEST(Scene, SparkleRadiiDoNotDependOnTheStarCount) {
    SceneParameters none;
    none.smallStarCount = 0;
    SceneParameters all;
    all.smallStarCount = 400;
    // With the same seed, the vertices can match only if no draw made before the radii depends on
    // the star count.
    SceneRig a(none, 9);
    SceneRig b(all, 9);
    for (int s = 0; s < SmallStarField::kSparkles; ++s) {
        for (int v = 0; v < SmallStarField::kSparkleVertices; ++v) {
            ASSERT_EQ(a.scene->smallStars().sparkleVertex(s, v).x,
                      b.scene->smallStars().sparkleVertex(s, v).x);
            ASSERT_EQ(a.scene->smallStars().sparkleVertex(s, v).y,
                      b.scene->smallStars().sparkleVertex(s, v).y);
        }
    }
}

TEST(Scene, FixedVelocitiesWithoutRandomMotion) {
    SceneParameters p;
    p.moveRandom = 0;
    p.largeStarCount = 8;
    SceneRig rig(p, 200);
    for (int k = 0; k < 8; ++k) {
        const BigStarGroup& g = rig.scene->group(k);
        // Only the sign of each velocity component is left to chance; the speed along both axes is
        // fixed at 1.2 units per frame.
        EXPECT_FLOAT_EQ(std::fabs(g.vx()), 1.2f);
        EXPECT_FLOAT_EQ(std::fabs(g.vy()), 1.2f);
        EXPECT_GE(std::fabs(g.vsize()), 0.1f);
        EXPECT_LE(std::fabs(g.vsize()), 0.3f);
    }
    const float x = rig.scene->group(3).x();
    for (int frame = 0; frame < 100; ++frame) rig.scene->drawFrame();
    EXPECT_EQ(rig.scene->steering().frameCounter(), 0);  // no steering at all
    // 100 frames of 1.2 units make 120; the tolerance covers rounding over the many additions.
    // This needs a start from which group 3 does not turn back on the way, so a change to the tick
    // count or the order of draws can break the check.
    EXPECT_NEAR(std::fabs(rig.scene->group(3).x() - x), 120.0f, 0.01f);
}

TEST(Scene, RandomMotionStandsStillUntilTheFirstSteeringOnFrame21) {
    SceneParameters p;
    p.largeStarCount = 8;
    SceneRig rig(p);
    GlRecorder::instance().reset(false);
    for (int frame = 1; frame <= 20; ++frame) {
        rig.scene->drawFrame();
        for (int k = 0; k < 8; ++k) ASSERT_EQ(rig.scene->group(k).vx(), 0.0f);
    }
    // The counter rises by one per frame, and the frame that would make it 21 steers and sets it
    // back to 0, so steering comes every 21 frames.
    EXPECT_EQ(rig.scene->steering().frameCounter(), 20);
    rig.scene->drawFrame();
    EXPECT_EQ(rig.scene->steering().frameCounter(), 0);
    bool moved = false;
    for (int k = 0; k < 8; ++k) {
        const BigStarGroup& g = rig.scene->group(k);
        for (float v : {g.vx(), g.vy()}) {
            // The first steering changes each component from rest by one step of 0.2 up or down,
            // or leaves it alone.
            EXPECT_TRUE(v == 0.0f || std::fabs(std::fabs(v) - 0.2f) < 1e-6f);
            moved = moved || v != 0.0f;
        }
    }
    // All components at zero would satisfy the check above, so at least one must have changed.
    EXPECT_TRUE(moved);
}

TEST(Scene, SteeringsWithinOneSecondRepeatTheirDirections) {
    SceneParameters p;
    p.largeStarCount = 1;
    SceneRig rig(p);
    GlRecorder::instance().reset(false);
    std::vector<std::array<int, 3>> steps;
    for (int frame = 1; frame <= 21 * 6; ++frame) {
        // Steerings fall on frames 21, 42, 63, 84, 105 and 126. Changing the second before frame
        // 64 leaves the first three in the old second and puts the last three in the new one.
        if (frame == 21 * 3 + 1) rig.clock.setSeconds(1'000'000'007);
        rig.scene->drawFrame();
        if (frame % 21 == 0) steps.push_back(rig.scene->steering().directions());
    }
    EXPECT_EQ(steps[0], steps[1]);
    EXPECT_EQ(steps[1], steps[2]);
    EXPECT_EQ(steps[3], steps[4]);
    // The reference: seed with the second, then per axis one thrown away and one used.
    ReferenceRand reference{1'000'000'007u};
    std::array<int, 3> expected{};
    for (int& d : expected) {
        reference();
        const float r = static_cast<float>(reference()) / 32767.0f;
        // A fraction below 0.33 means up, one below 0.66 down, and the rest no change, so the
        // three outcomes are about equally likely.
        d = r < 0.33f ? 1 : (r < 0.66f ? -1 : 0);
    }
    EXPECT_EQ(steps[3], expected);
}

TEST(Scene, SpeedZeroKeepsTheSmallStarsStillWhileBigStarsMove) {
    SceneParameters p;
    p.smallStarSpeed = 0.0f;
    p.moveRandom = 0;
    SceneRig rig(p);
    const Vertex2 dot = rig.scene->smallStars().dot(5);
    const float x = rig.scene->group(0).x();
    GlRecorder::instance().reset(false);
    for (int frame = 0; frame < 50; ++frame) rig.scene->drawFrame();
    EXPECT_EQ(rig.scene->smallStars().dot(5).x, dot.x);
    EXPECT_EQ(rig.scene->smallStars().dot(5).y, dot.y);
    // The drift parameter starts at 1 and grows by the small-star speed, so speed 0 leaves it
    // there.
    EXPECT_EQ(rig.scene->driftPath().parameter(), 1.0f);
    EXPECT_NE(rig.scene->group(0).x(), x);
}

TEST(Scene, FirstFrameAlreadyMovesEverything) {
    SceneParameters p;
    p.smallStarSpeed = 2.0f;
    p.backgroundNumber = 5;
    p.moveRandom = 0;
    SceneRig rig(p);
    const float size = rig.scene->group(0).size();
    GlRecorder::instance().reset(false);
    rig.scene->drawFrame();
    // The step comes before the picture, so one frame already gives 1 + 2.0 = 3.
    EXPECT_EQ(rig.scene->driftPath().parameter(), 3.0f);
    EXPECT_EQ(rig.scene->tunnel().travel(), 20);
    EXPECT_EQ(rig.scene->tunnel().phase(), 1);
    // Holds from the first frame only because moveRandom is 0; with random motion the groups rest
    // until the first steering.
    EXPECT_NE(rig.scene->group(0).size(), size);
    EXPECT_EQ(rig.scene->group(0).pulse(), 99.0f);
}

TEST(Scene, NoBigStarsDrawnButAllEightSetUp) {
    SceneParameters p;
    p.largeStarCount = 0;
    SceneRig rig(p);
    GlRecorder::instance().reset();
    rig.scene->drawFrame();
    for (const GlCall& call : calls()) {
        if (call.op == GlOp::DrawArrays) {
            EXPECT_NE(call.i1, 42);
        }
    }
    for (int k = 0; k < 8; ++k) {
        // The range of the set-up formula, 10 to 149, shows that groups which are not drawn were
        // still given their random values. This keeps later draws the same whatever the star
        // count.
        EXPECT_GE(rig.scene->group(k).size(), 10.0f);
        EXPECT_LE(rig.scene->group(k).size(), 149.0f);
        EXPECT_EQ(rig.scene->group(k).pulse(), 100.0f);  // never pulsed
    }
}

}  // namespace
}  // namespace zenlith
