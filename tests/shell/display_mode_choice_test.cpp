// Which display mode "Resolution" 0 to 2 switches to: 16 bits per pixel
// first, the display's own depth else, the desktop as it is when neither
// is listed.
#include "platform/display_mode_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace zenlith {
namespace {

TEST(DisplayModeChoice, SixteenBitsFirstThenTheDisplaysDepthElseNone) {
    const std::vector<ListedDisplayMode> mixed = {
        {1024, 768, 32}, {640, 480, 32}, {640, 480, 8}, {640, 480, 16}, {800, 600, 24},
        {800, 600, 32},  {800, 600, 24}, {1024, 768, 16}};
    const std::vector<ListedDisplayMode> none;
    const struct {
        const char* what;
        const std::vector<ListedDisplayMode>& modes;
        int width, height, currentBits;
        int chosen;
    } cases[] = {
        {"16 bits listed after other depths", mixed, 640, 480, 32, 3},
        {"16 bits of another size only", mixed, 1024, 768, 32, 7},
        {"no 16 bits: the first at the display's depth", mixed, 800, 600, 24, 4},
        {"no 16 bits, the display at 32", mixed, 800, 600, 32, 5},
        {"the size at neither depth", mixed, 800, 600, 8, -1},
        {"a size not listed", mixed, 1280, 1024, 32, -1},
        {"width and height both matter", mixed, 600, 800, 32, -1},
        {"an empty list", none, 640, 480, 32, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseDisplayMode(c.modes, c.width, c.height, c.currentBits), c.chosen);
    }
}

}  // namespace
}  // namespace zenlith
