#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/playlist/playlist_test_files.h"

namespace zenlith {
namespace {

using testing::readWholeFile;
using testing::TempFolder;

struct ToolCase {
    const char* what;
    std::string listBefore;  // "" for no list file
    std::string arguments;
    int exitCode;
    std::string out;  // standard output, exactly
    std::string errContains;
    std::string listAfter;  // "-" for "unchanged"
};

void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.what;
}

class PlaylistTool : public ::testing::TestWithParam<ToolCase> {};

// The list in the cases below: one found file, one missing, one CD track.
const std::string kList =
    "#n Party\r\n%BASE_DIR%/a.mp3\r\n#a Intro\r\n#f 0.5\r\n\r\n%BASE_DIR%/gone.mp3\r\n\r\n"
    "Track1.cda\r\n\r\n";

const std::string kLongList = [] {
    std::string text;
    for (int i = 0; i < 1100; ++i) text += "Track" + std::to_string(i + 1) + ".cda\n";
    return text;
}();

TEST_P(PlaylistTool, RunsTheEditorsOperationsAndSaves) {
    const ToolCase& c = GetParam();
    TempFolder folder;
    folder.write("a.mp3", "x");
    folder.write("b.mp3", "x");
    folder.write("nested.m3u", "Track7.cda\r\n%BASE_DIR%/a.mp3\r\n");
    const std::string list = folder.file("party.lst");
    if (!c.listBefore.empty()) folder.write("party.lst", c.listBefore);
    const std::string command = "cd '" + folder.path().string() +
                                "' && '" ZENLITH_PLAYLIST_TOOL "' " + c.arguments +
                                " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    const std::string dir = folder.path().string();
    auto expand = [&dir](std::string text) {
        for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}"))
            text.replace(at, 2, dir);
        return text;
    };
    EXPECT_EQ(readWholeFile(folder.file("out.txt")), expand(c.out));
    EXPECT_NE(readWholeFile(folder.file("err.txt")).find(expand(c.errContains)), std::string::npos)
        << readWholeFile(folder.file("err.txt"));
    EXPECT_EQ(readWholeFile(list), c.listAfter == "-" ? c.listBefore : expand(c.listAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistTool,
    ::testing::Values(
        ToolCase{"show", kList, "party.lst show", 0,
                 "name: Party\n1. a.mp3\n    path: {}/a.mp3\n    title: Intro\n    f: 0.5\n"
                 "2. gone.mp3  (not found)\n    path: {}/gone.mp3\n3. Track1.cda\n",
                 "", "-"},
        ToolCase{"show_missing_list", "", "party.lst show", 1, "",
                 "Error opening playlist: Unable to open the playlist \"{}/party.lst\".", "-"},
        ToolCase{"expand_tests_files_and_expands",
                 "Track2.cda\r\n%BASE_DIR%/nested.m3u\r\n%BASE_DIR%/gone.mp3\r\n",
                 "--yes party.lst expand", 0, "1. Track2.cda\n2. Track7.cda\n3. {}/a.mp3\n",
                 "Warning: Invalid file in playlist : \"{}/gone.mp3\"", "-"},
        ToolCase{"add_to_a_new_list", "", "party.lst add a.mp3 missing.mp3 b.mp3", 1, "",
                 "added 2 of 3 files", "%BASE_DIR%/a.mp3\r\n\r\n%BASE_DIR%/b.mp3\r\n\r\n"},
        ToolCase{"add_keeps_missing_entries_and_fields", kList, "party.lst add b.mp3", 0, "", "",
                 kList + "%BASE_DIR%/b.mp3\r\n\r\n"},
        ToolCase{"insert_cd_at_row", kList, "party.lst insert-cd 2", 0, "", "",
                 "#n Party\r\n%BASE_DIR%/a.mp3\r\n#a Intro\r\n#f 0.5\r\n\r\nTrack2.cda\r\n\r\n"
                 "%BASE_DIR%/gone.mp3\r\n\r\nTrack1.cda\r\n\r\n"},
        ToolCase{"remove_rows", kList, "party.lst remove 1 3", 0, "", "",
                 "#n Party\r\n%BASE_DIR%/gone.mp3\r\n\r\n"},
        ToolCase{"up", kList, "party.lst up 3", 0, "", "",
                 "#n Party\r\n%BASE_DIR%/a.mp3\r\n#a Intro\r\n#f 0.5\r\n\r\nTrack1.cda\r\n\r\n"
                 "%BASE_DIR%/gone.mp3\r\n\r\n"},
        ToolCase{"down_last_moves_nothing", kList, "party.lst down 3", 0, "", "nothing moved", "-"},
        ToolCase{"row_out_of_range", kList, "party.lst remove 4", 1, "",
                 "no row 4 (the list has 3)", "-"},
        ToolCase{"row_not_a_number", kList, "party.lst up x", 1, "", "no row x", "-"},
        ToolCase{"name", kList, "party.lst name 'New name'", 0, "", "",
                 "#n New name\r\n" + kList.substr(kList.find("\r\n") + 2)},
        ToolCase{"clear_answered_no_without_terminal", kList, "party.lst clear", 0, "",
                 "Confirm keyboard event: Are you sure you want to delete all list items?", "-"},
        ToolCase{"clear_yes", kList, "--yes party.lst clear", 0, "", "", "#n Party\r\n"},
        ToolCase{"folder_as_list", "", ". show", 1, "", "Error opening playlist", ""},
        ToolCase{"folder_as_list_to_edit", "", ". add a.mp3", 1, "", "is a folder, not a list file",
                 ""},
        ToolCase{"list_too_long_to_edit", kLongList, "party.lst shuffle", 1, "",
                 "holds more than 1023 entries", "-"},
        ToolCase{"unknown_command", kList, "party.lst sing", 1, "", "usage:", "-"}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

}  // namespace
}  // namespace zenlith
