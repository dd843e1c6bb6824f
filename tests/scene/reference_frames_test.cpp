// 640 x 480 frames drawn offscreen by Mesa, compared bit for bit with the
// checksums of the same frames as the scene drew them before it learnt other
// sizes, its steps and the tunnel's fill (tests/data/scene). The frames are
// ones that the walls covered entirely then; frames with a gap at the far
// end or at the edges may differ exactly there.
//
// With ZENLITH_WRITE_REFERENCE_FRAMES=FILE the test writes the checksums of
// every frame it would compare, with their count of black pixels, instead;
// it uses nothing of the scene but what that code had, so that it can be
// built against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/egl/egl_offscreen_context.h"
#include "scene/scene.h"
#include "tests/scene/scene_fakes.h"

namespace zenlith {
namespace {

struct Sequence {
    const char* name;
    int background;
    int showBackground;
    float speed;
    int stars;
    int bigStars;
    int trails;
    int moveRandom;
    std::uint32_t seed;
    std::vector<int> frames;  // in order
};

// Every kind of background and star setting, with frames before and after
// the tunnel's new start (frame 772).
const Sequence kSequences[] = {
    {"liquid-multi", 7, 1, 1.0f, 300, 4, 1, 1, 11, {8, 134, 526, 792}},
    {"lightning", 4, 1, 2.0f, 400, 8, 1, 1, 7, {15, 330, 785}},
    {"liquid-red", 6, 1, 0.5f, 200, 3, 1, 0, 90, {64, 239}},
    {"smooth-fast", 2, 1, 5.0f, 100, 2, 0, 1, 200, {22, 701}},
    {"clouds", 0, 1, 1.0f, 300, 6, 1, 1, 40, {1, 250, 400}},
    {"nebula", 1, 1, 3.0f, 400, 8, 1, 0, 5, {2, 180}},
    {"stars-alone", 7, 0, 1.0f, 400, 8, 1, 0, 3, {1, 300}},
};

// A texture for each slot: no texel black, every slot its own.
std::vector<std::uint8_t> texture(int slot) {
    std::vector<std::uint8_t> image(TextureSet::kResourceBytes);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            std::uint8_t* t = &image[(row * 256 + column) * 3];
            if (slot < 8) {
                t[0] = static_cast<std::uint8_t>(30 + (column * 7 + slot * 13) % 220);
                t[1] = static_cast<std::uint8_t>(30 + (row * 5 + slot * 29) % 220);
                t[2] = static_cast<std::uint8_t>(30 + ((column ^ row) + slot * 41) % 220);
            } else {
                // A star: bright in the middle, dark at the rim.
                const int dx = column - 128;
                const int dy = row - 128;
                const int v = 255 - std::min(255, (dx * dx + dy * dy) / 64);
                t[0] = static_cast<std::uint8_t>(v);
                t[1] = static_cast<std::uint8_t>(v * (slot * 37 % 255) / 255);
                t[2] = static_cast<std::uint8_t>(255 - v);
            }
        }
    }
    return image;
}

struct Figures {
    std::uint64_t checksum;
    long black;
};

// FNV-1a over the red, green and blue bytes, bottom row first.
Figures measure(const std::vector<std::uint8_t>& pixels) {
    Figures figures{14695981039346656037ull, 0};
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            figures.checksum ^= pixels[i + c];
            figures.checksum *= 1099511628211ull;
        }
        figures.black += (pixels[i] | pixels[i + 1] | pixels[i + 2]) == 0;
    }
    return figures;
}

std::map<std::string, std::uint64_t> readReference(const std::string& path) {
    std::map<std::string, std::uint64_t> reference;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int frame = 0;
        std::string checksum;
        fields >> name >> frame >> checksum;
        reference[name + " " + std::to_string(frame)] = std::stoull(checksum, nullptr, 16);
    }
    return reference;
}

TEST(ReferenceFrames, At640x480TheFramesAreTheSameAsBefore) {
    const char* writeTo = std::getenv("ZENLITH_WRITE_REFERENCE_FRAMES");
    const std::string path = std::string(ZENLITH_TEST_DATA) + "/scene/reference_frames.txt";
    const auto reference = readReference(path);
    std::FILE* out = writeTo != nullptr ? std::fopen(writeTo, "w") : nullptr;
    if (writeTo == nullptr) {
        ASSERT_FALSE(reference.empty()) << "no checksums in " << path;
    }

    testing::FakeResources resources;
    for (int slot = 0; slot < TextureSet::kSlots; ++slot) {
        resources.images[TextureSet::kResourceIds[slot]] = texture(slot);
    }
    int compared = 0;
    for (const Sequence& run : kSequences) {
        SceneParameters p;
        p.screenWidth = 640;
        p.screenHeight = 480;
        p.backgroundNumber = run.background;
        p.showBackground = run.showBackground;
        p.smallStarSpeed = run.speed;
        p.smallStarCount = run.stars;
        p.largeStarCount = run.bigStars;
        p.showTrails = run.trails;
        p.moveRandom = run.moveRandom;
        EglOffscreenContext context;
        ASSERT_TRUE(context.create(640, 480)) << context.error();
        testing::FakeClock clock(run.seed);
        testing::CountingSwap swap;
        auto scene = std::make_unique<Scene>(p, clock, resources, swap);
        scene->setUpScene();
        int frame = 0;
        for (const int wanted : run.frames) {
            while (frame < wanted) {
                // The calendar second goes on as it would at 60 frames a second.
                if (++frame % 60 == 0) clock.setSeconds(clock.calendarTime() + 1);
                scene->drawFrame();
            }
            const Figures figures = measure(context.readPixels());
            if (out != nullptr) {
                std::fprintf(out, "%s %d %016llx %ld\n", run.name, frame,
                             static_cast<unsigned long long>(figures.checksum), figures.black);
                continue;
            }
            const auto found = reference.find(std::string(run.name) + " " + std::to_string(frame));
            ASSERT_NE(found, reference.end()) << run.name << " frame " << frame;
            EXPECT_EQ(figures.checksum, found->second) << run.name << " frame " << frame;
            ++compared;
        }
    }
    if (out != nullptr) {
        std::fclose(out);
    } else {
        EXPECT_EQ(compared, static_cast<int>(reference.size()));
    }
}

}  // namespace
}  // namespace zenlith
