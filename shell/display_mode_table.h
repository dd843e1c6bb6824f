#pragma once

#include <cstdint>

#include "settings/saver_settings.h"

namespace zenlith {

// The display modes "Resolution" 0 to 2 choose; any value but those and the
// desktop (3, no mode switch) is 640 x 480.
struct DisplayMode {
    int width;
    int height;
};

inline constexpr DisplayMode kDisplayModeTable[] = {{640, 480}, {800, 600}, {1024, 768}};

constexpr bool switchesDisplayMode(std::int32_t resolution) {
    return resolution != SaverSettings::kDesktopResolution;
}

constexpr DisplayMode displayModeFor(std::int32_t resolution) {
    return resolution >= 0 && resolution < 3 ? kDisplayModeTable[resolution] : kDisplayModeTable[0];
}

}  // namespace zenlith
