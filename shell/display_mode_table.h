#pragma once

#include <cstdint>

namespace zenlith {

// The display modes "Resolution" chooses from; any other value is 640 x 480.
struct DisplayMode {
    int width;
    int height;
};

inline constexpr DisplayMode kDisplayModeTable[] = {{640, 480}, {800, 600}, {1024, 768}};

constexpr DisplayMode displayModeFor(std::int32_t resolution) {
    return resolution >= 0 && resolution < 3 ? kDisplayModeTable[resolution] : kDisplayModeTable[0];
}

}  // namespace zenlith
