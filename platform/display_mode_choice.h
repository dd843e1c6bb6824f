#pragma once

#include <span>

namespace zenlith {

// A display mode as the system lists it.
struct ListedDisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// Which listed mode the saver switches to for a picture of width x height:
// the first of exactly that size at 16 bits per pixel; else the first of
// that size at the display's current depth; -1 when there is neither, and
// the picture takes the desktop as it is.
int chooseDisplayMode(std::span<const ListedDisplayMode> modes, int width, int height,
                      int currentBitsPerPixel);

}  // namespace zenlith
