#include <gtest/gtest.h>

#include <array>

#include "resources/embedded_resource_source.h"
#include "scene/texture_set.h"

namespace zenlith {
namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
};

// Mean colour (0 to 255) over a rectangle of texture rows and columns.
Mean meanOf(std::span<const std::uint8_t> image, int row0, int row1, int col0, int col1) {
    Mean m;
    double n = 0;
    for (int row = row0; row < row1; ++row) {
        for (int col = col0; col < col1; ++col) {
            const std::uint8_t* t = &image[(row * 256 + col) * 3];
            m.r += t[0];
            m.g += t[1];
            m.b += t[2];
            ++n;
        }
    }
    return {m.r / n, m.g / n, m.b / n};
}

TEST(EmbeddedTextures, AllTwelveArePresentAtTheirSize) {
    EmbeddedResourceSource resources;
    for (int id : TextureSet::kResourceIds) {
        const auto bytes = resources.findTexture(id);
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(TextureSet::kResourceBytes)) << id;
    }
    EXPECT_TRUE(resources.findTexture(1).empty());
    EXPECT_TRUE(resources.findTexture(152).empty());
}

TEST(EmbeddedTextures, LookLikeTheirDescriptions) {
    EmbeddedResourceSource resources;
    const auto slot = [&](int s) { return resources.findTexture(TextureSet::kResourceIds[s]); };

    // 0: a dark blue sky (top rows) over glowing mountains.
    const Mean sky = meanOf(slot(0), 0, 60, 0, 256);
    EXPECT_GT(sky.b, 1.5 * sky.r);
    EXPECT_LT(sky.b, 140);
    // 1: a grey-white nebula: grey, on much black.
    const Mean nebula = meanOf(slot(1), 0, 256, 0, 256);
    EXPECT_NEAR(nebula.r, nebula.b, 8);
    EXPECT_LT(nebula.g, 128);
    // 2: red, purple and blue bands across, a dimmer valley between them,
    // never dark: in the tunnel they pass as rings.
    const Mean red = meanOf(slot(2), 0, 256, 35, 50);
    const Mean purple = meanOf(slot(2), 0, 256, 121, 136);
    const Mean blue = meanOf(slot(2), 0, 256, 206, 221);
    const Mean gap = meanOf(slot(2), 0, 256, 83, 89);
    EXPECT_GT(red.r, 2 * red.b);
    EXPECT_GT(purple.r, 2 * purple.g);
    EXPECT_GT(purple.b, 2 * purple.g);
    EXPECT_GT(blue.b, 2 * blue.r);
    EXPECT_LT(gap.r + gap.g + gap.b, red.r + red.g + red.b);
    EXPECT_LT(gap.r + gap.g + gap.b, purple.r + purple.g + purple.b);
    EXPECT_GT(gap.r + gap.g + gap.b, 150);
    // 3: bright blue on black; 4: violet lightning on a mostly black field.
    const Mean marble = meanOf(slot(3), 0, 256, 0, 256);
    EXPECT_GT(marble.b, 2 * marble.r);
    const Mean lightning = meanOf(slot(4), 0, 256, 0, 256);
    EXPECT_GT(lightning.b, lightning.g);
    int dark = 0;
    int white = 0;
    for (std::size_t t = 0; t + 2 < slot(4).size(); t += 3) {
        const int sum = slot(4)[t] + slot(4)[t + 1] + slot(4)[t + 2];
        dark += sum < 60 ? 1 : 0;
        white += sum > 700 ? 1 : 0;
    }
    EXPECT_GT(dark, 256 * 256 / 2);  // the field
    EXPECT_GT(white, 500);           // the bolts' cores
    // 5: fiery: red and green ahead of blue; 6: red; 7: purple, red, blue.
    const Mean plasma = meanOf(slot(5), 0, 256, 0, 256);
    EXPECT_GT(plasma.r + plasma.g, 3 * plasma.b);
    const Mean liquidRed = meanOf(slot(6), 0, 256, 0, 256);
    EXPECT_GT(liquidRed.r, 2 * liquidRed.g);
    const Mean multi = meanOf(slot(7), 0, 256, 0, 256);
    EXPECT_GT(multi.r, multi.g);
    EXPECT_GT(multi.b, multi.g);
    // The stars': a bright star in the centre, dark towards the corners.
    for (int s = TextureSet::kFirstStarSlot; s < TextureSet::kSlots; ++s) {
        const Mean centre = meanOf(slot(s), 124, 132, 124, 132);
        const Mean corner = meanOf(slot(s), 0, 16, 0, 16);
        EXPECT_GT(centre.r + centre.g + centre.b, 600) << s;
        EXPECT_LT(corner.r + corner.g + corner.b, 120) << s;
    }
    const Mean ground = meanOf(slot(TextureSet::kSlots - 1), 0, 16, 0, 16);
    EXPECT_GT(ground.r, 2 * ground.b);  // a dark red ground
}

}  // namespace
}  // namespace zenlith
