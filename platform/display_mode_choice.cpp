#include "platform/display_mode_choice.h"

namespace zenlith {
namespace {

int firstOf(std::span<const ListedDisplayMode> modes, int width, int height, int bits) {
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const ListedDisplayMode& mode = modes[i];
        if (mode.width == width && mode.height == height && mode.bitsPerPixel == bits) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

int chooseDisplayMode(std::span<const ListedDisplayMode> modes, int width, int height,
                      int currentBitsPerPixel) {
    const int sixteen = firstOf(modes, width, height, 16);
    return sixteen >= 0 ? sixteen : firstOf(modes, width, height, currentBitsPerPixel);
}

}  // namespace zenlith
