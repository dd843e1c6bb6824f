// zenlith-snapshot: renders one frame of the starfield offscreen and writes it
// as a PNG, or measures the offscreen frame rate.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/linux/egl/egl_offscreen_context.h"
#include "resources/background_catalogue.h"
#include "resources/embedded_resource_source.h"
#include "scene/scene.h"
#include "tools/snapshot/stepped_clock.h"
#include "tools/snapshot/png_file.h"
#include "zenlith_version.h"

namespace {

using zenlith::SceneParameters;

constexpr int kLastBackground = zenlith::kBackgroundCount - 1;

// The usage around its line of the backgrounds, whose range is the
// catalogue's and whose default the scene's.
constexpr const char* kUsageHead =
    "usage: zenlith-snapshot [options] -o OUTPUT.png\n"
    "       zenlith-snapshot [options] --bench FRAMES\n"
    "Renders frame N of the starfield offscreen (Mesa, EGL) and writes a PNG;\n"
    "the frames before it are stepped without drawing.\n"
    "  --size WxH              picture size (default 640x480)\n"
    "  --frame N               frame to write, from 1 to 10000000000 (default 1)\n"
    "  --seed TICKS            tick count at set-up; its low 8 bits seed the scene (default 0)\n"
    "  --time SECONDS          calendar time at the first frame; it advances one second\n"
    "                          every --fps frames (defaults 1000000000 and 60)\n"
    "  --fps N\n"
    "  --show-background 0|1   (default 1)\n";
constexpr const char* kUsageTail =
    "  --speed F               small-star speed (default 1)\n"
    "  --stars N               small stars, 0..400 (default 300)\n"
    "  --big-stars N           big stars, 0..8 (default 4)\n"
    "  --trails 0|1            (default 1)\n"
    "  --move-random 0|1       (default 1)\n"
    "  --random-background 0|1 (default 0)\n"
    "  --bench FRAMES          draw FRAMES frames and print the frame rate against the\n"
    "                          same context's clear-and-swap rate\n"
    "  --help                  print this and exit\n"
    "  --version               print the version and exit\n";

std::string usage() {
    char backgrounds[64];
    std::snprintf(backgrounds, sizeof backgrounds, "  --background 0..%-8d(default %d)\n",
                  kLastBackground, SceneParameters{}.backgroundNumber);
    return std::string(kUsageHead) + backgrounds + kUsageTail;
}

// Over five years at 60 frames a second.
constexpr long long kLastFrame = 10'000'000'000LL;

struct Options {
    SceneParameters scene;
    int width = 640;
    int height = 480;
    std::int64_t frame = 1;
    // Wider than the clock's 32-bit ticks so that the full range up to 0xffffffff can be parsed
    // and checked before it is narrowed.
    long long seed = 0;
    long long time = 1'000'000'000;
    long fps = 60;
    long benchFrames = 0;
    std::string output;
};

// Accepts a whole decimal number within low and high, both included, and leaves value alone
// otherwise. Text without digits leaves end at the start; "12x" leaves it at the x. An overflowing
// number comes back from strtoll as the largest or smallest long long, which lies outside all
// limits used here.
bool parseLong(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// Parses into a field of another number type. The cast is not checked, so the limits given must
// fit T; 100'000'000 for --frame fits even a 32-bit long.
template <typename T>
bool parseInto(const char* text, long long low, long long high, T& target) {
    long long value = 0;
    if (!parseLong(text, low, high, value)) return false;
    target = static_cast<T>(value);
    return true;
}

bool parseSize(const char* text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "640x480" fills two fields and passes, "640x480p" fills
    // three and "640" just one, so both are refused.
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

bool parseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "zenlith-snapshot: %s needs a value\n", name.c_str());
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (name == "-o" || name == "--output") {
            o.output = value;
        } else if (name == "--size") {
            ok = parseSize(value, o.width, o.height);
        } else if (name == "--frame") {
            ok = parseInto(value, 1, kLastFrame, o.frame);
        } else if (name == "--seed") {
            ok = parseInto(value, 0, 0xffffffffLL, o.seed);
        } else if (name == "--time") {
            ok = parseInto(value, 0, 1LL << 40, o.time);
        } else if (name == "--fps") {
            ok = parseInto(value, 1, 10000, o.fps);
        } else if (name == "--show-background") {
            ok = parseInto(value, 0, 1, o.scene.showBackground);
        } else if (name == "--background") {
            ok = parseInto(value, 0, kLastBackground, o.scene.backgroundNumber);
        } else if (name == "--speed") {
            char* end = nullptr;
            o.scene.smallStarSpeed = std::strtof(value, &end);
            ok = end != value && *end == '\0' && o.scene.smallStarSpeed >= 0.0f &&
                 o.scene.smallStarSpeed <= 100.0f;
        } else if (name == "--stars") {
            ok = parseInto(value, 0, 400, o.scene.smallStarCount);
        } else if (name == "--big-stars") {
            ok = parseInto(value, 0, 8, o.scene.largeStarCount);
        } else if (name == "--trails") {
            ok = parseInto(value, 0, 1, o.scene.showTrails);
        } else if (name == "--move-random") {
            ok = parseInto(value, 0, 1, o.scene.moveRandom);
        } else if (name == "--random-background") {
            ok = parseInto(value, 0, 1, o.scene.randomBackground);
        } else if (name == "--bench") {
            ok = parseInto(value, 1, 10'000'000, o.benchFrames);
        } else {
            std::fprintf(stderr, "zenlith-snapshot: unknown option %s\n", name.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "zenlith-snapshot: bad value for %s: %s\n", name.c_str(), value);
            return false;
        }
    }
    if (o.output.empty() && o.benchFrames == 0) {
        std::fputs("zenlith-snapshot: give -o OUTPUT.png or --bench FRAMES\n", stderr);
        return false;
    }
    return true;
}

// Uses the steady clock, so a change of the system time during a measurement does not distort it.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zenlith-snapshot %s\n", zenlith::kVersion);
            return 0;
        }
    }
    Options o;
    if (argc < 2 || !parseArguments(argc, argv, o)) {
        std::fputs(usage().c_str(), stderr);
        return 2;
    }
    o.scene.screenWidth = static_cast<float>(o.width);
    o.scene.screenHeight = static_cast<float>(o.height);

    zenlith::EglOffscreenContext context;
    if (!context.create(o.width, o.height)) {
        std::fprintf(stderr, "zenlith-snapshot: no offscreen OpenGL context: %s\n",
                     context.error().c_str());
        return 1;
    }
    zenlith::SteppedClock clock(static_cast<std::uint32_t>(o.seed), o.time, o.fps);
    zenlith::EmbeddedResourceSource resources;
    auto scene = std::make_unique<zenlith::Scene>(o.scene, clock, resources, context);
    clock.follow(*scene);
    scene->setUpScene();

    if (o.benchFrames > 0) {
        const auto start = std::chrono::steady_clock::now();
        for (long f = 0; f < o.benchFrames; ++f) scene->drawFrame();
        const double sceneSeconds = secondsSince(start);
        const auto clearStart = std::chrono::steady_clock::now();
        for (long f = 0; f < o.benchFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            context.swapBuffers();
        }
        const double clearSeconds = secondsSince(clearStart);
        const double sceneRate = static_cast<double>(o.benchFrames) / sceneSeconds;
        const double clearRate = static_cast<double>(o.benchFrames) / clearSeconds;
        std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::printf("%dx%d, background %d, %d stars, %d big stars, trails %d: %ld frames\n",
                    o.width, o.height, scene->parameters().backgroundNumber, o.scene.smallStarCount,
                    o.scene.largeStarCount, o.scene.showTrails, o.benchFrames);
        std::printf("scene frames:    %8.1f frames/s (%.3f ms per frame)\n", sceneRate,
                    1000.0 / sceneRate);
        std::printf("clear and swap:  %8.1f frames/s (%.3f ms per frame)\n", clearRate,
                    1000.0 / clearRate);
        std::printf("scene rate / clear-and-swap rate: %.2f (target at least 0.5)\n",
                    sceneRate / clearRate);
    } else {
        scene->fastForward(o.frame - 1);
        scene->drawFrame();
    }

    if (!o.output.empty()) {
        // The swap left the finished frame in the buffer.
        std::string error;
        if (!zenlith::writePng(o.output, o.width, o.height, context.readPixels(), error)) {
            std::fprintf(stderr, "zenlith-snapshot: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
