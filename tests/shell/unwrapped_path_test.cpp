// A path that XScreenSaver's panel wrapped still finds its file.
#include "shell/unwrapped_path.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

TEST(UnwrappedPath, FindsTheFileAWrappedPathMeant) {
    testing::TempDir folder;
    // The real names: single spaces, two spaces in one place, letters of
    // more than one byte.
    const std::string list =
        folder.write("Test T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/two  spaces/list.m3u", "x");
    const std::string base = folder.path().string() + "/";
    const struct {
        const char* what;
        std::string given;
        std::string found;
    } cases[] = {
        {"as it is", list, list},
        // The panel broke the line after "Test" and "two": the space there
        // comes back as tabs and spaces.
        {"wrapped",
         base + "Test\t      \t\t\t\t  T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/two  spaces/list.m3u",
         list},
        {"a line break",
         base + "Test T\xc3\xb6ne \xe2\x80\x93\n\t Gapless Sweep/two  spaces/list.m3u", list},
        // A run of spaces alone is the name's own and stays.
        {"spaces only", base + "Test T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/two  spaces/list.m3u",
         list},
        {"spaces that are not there",
         base + "Test  T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/two  spaces/list.m3u",
         base + "Test  T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/two  spaces/list.m3u"},
        // Nothing there either way: the path as given, for the player to say so.
        {"missing", base + "Test\tNothing/list.m3u", base + "Test\tNothing/list.m3u"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unwrappedPath(c.given), c.found) << c.what;
    }
}

TEST(UnwrappedPath, APathThatIsThereIsNeverChanged) {
    testing::TempDir folder;
    // A file whose name holds a tab itself.
    const std::string tabbed = folder.write("tab\there.lst", "x");
    folder.write("tab here.lst", "x");
    EXPECT_EQ(unwrappedPath(tabbed), tabbed);
}

}  // namespace
}  // namespace zenlith
