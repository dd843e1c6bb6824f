#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/playlist/playlist_test_files.h"

namespace zenlith {
namespace {

using testing::readWholeFile;
using testing::TempFolder;

// One run of the tool and what it must leave behind. In out, errContains and listAfter each {}
// stands for the test folder's path, which is known only at run time; listBefore and arguments are
// used as they are.
struct ToolCase {
    const char* what;
    std::string listBefore;  // "" for no list file
    std::string arguments;
    int exitCode;
    std::string out;  // standard output, exactly
    // An empty text is found in any string, so a case with "" here does not check the error
    // output.
    std::string errContains;
    // An empty text is met by an absent list as well as by an empty one, since both read back as
    // "".
    std::string listAfter;  // "-" for "unchanged"
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.what;
}

class PlaylistTool : public ::testing::TestWithParam<ToolCase> {};

// The list in the cases below: one found file, one missing, one CD track.
const std::string kList =
    "#n Party\r\n%BASE_DIR%/a.mp3\r\n#a Intro\r\n#f 0.5\r\n\r\n%BASE_DIR%/gone.mp3\r\n\r\n"
    "Track1.cda\r\n\r\n";

// 1100 entries, over the 1023 that the editing case names in its message. The name is const, so
// the lambda fills it in one go.
const std::string kLongList = [] {
    std::string text;
    for (int i = 0; i < 1100; ++i) text += "Track" + std::to_string(i + 1) + ".cda\n";
    return text;
}();

// What show and expand print of kLongList: the rows a list holds.
const std::string kLongListRows = [] {
    std::string text;
    for (int i = 1; i <= 1023; ++i) {
        text += std::to_string(i) + ". Track" + std::to_string(i) + ".cda\n";
    }
    return text;
}();

// A Latin-1 file name: bytes that are no UTF-8.
const std::string kLatin1 = "caf\xE9.mp3";
const std::string kMark = "\xEF\xBB\xBF";

TEST_P(PlaylistTool, RunsTheEditorsOperationsAndSaves) {
    const ToolCase& c = GetParam();
    TempFolder folder;
    folder.write("a.mp3", "x");
    folder.write("b.mp3", "x");
    folder.write("nested.m3u", "Track7.cda\r\n%BASE_DIR%/a.mp3\r\n");
    folder.write("empty.m3u", "");
    // An ID3v2.3 tag as taggers write it: artist, title, padding.
    folder.write("tagged.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x26", 10) +
                                   std::string("TPE1\x00\x00\x00\x07\x00\x00\x00" "Artist", 17) +
                                   std::string("TIT2\x00\x00\x00\x06\x00\x00\x00" "Title", 16) +
                                   std::string(5, '\0'));
    folder.write(kLatin1, "x");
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
        ToolCase{"show_the_titles_of_tags", "%BASE_DIR%/tagged.mp3\r\n\r\n%BASE_DIR%/a.mp3\r\n\r\n",
                 "party.lst show", 0,
                 "1. tagged.mp3\n    path: {}/tagged.mp3\n    tags: Artist - Title\n2. a.mp3\n"
                 "    path: {}/a.mp3\n",
                 "", "-"},
        ToolCase{"show_a_stream", "http://radio.example/live\r\n\r\n", "party.lst show", 0,
                 "1. live  (a stream: not played)\n    path: http://radio.example/live\n", "", "-"},
        ToolCase{"show_missing_list", "", "party.lst show", 1, "",
                 "Error opening playlist: Unable to open the playlist \"{}/party.lst\".", "-"},
        ToolCase{"expand_tests_files_and_expands",
                 "Track2.cda\r\n%BASE_DIR%/nested.m3u\r\n%BASE_DIR%/gone.mp3\r\n",
                 "--yes party.lst expand", 0, "1. Track2.cda\n2. Track7.cda\n3. {}/a.mp3\n",
                 "Warning: Invalid file in playlist : \"{}/gone.mp3\". File will not be added.\n"
                 "Continue to warn? Yes\n",
                 "-"},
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
        ToolCase{"folder_as_list", "", ". show", 1, "", "is a folder, not a list file", ""},
        ToolCase{"folder_as_list_to_edit", "", ". add a.mp3", 1, "", "is a folder, not a list file",
                 ""},
        ToolCase{"list_too_long_to_edit", kLongList, "party.lst shuffle", 1, "",
                 "holds more than 1023 entries", "-"},
        ToolCase{"show_a_list_longer_than_a_list_takes", kLongList, "party.lst show", 0,
                 kLongListRows,
                 "{}/party.lst holds more entries than a list takes: 1023 shown, 77 more were "
                 "left out\n",
                 "-"},
        ToolCase{"expand_a_list_longer_than_a_list_takes", kLongList, "party.lst expand", 0,
                 kLongListRows,
                 "{}/party.lst holds more entries than a list takes: 1023 in the play order, 77 "
                 "more were left out\n",
                 "-"},
        ToolCase{"expand_with_nothing_to_play", "%BASE_DIR%/empty.m3u\r\n\r\n", "party.lst expand",
                 1, "", "{}/party.lst gave nothing to play", "-"},
        ToolCase{"add_a_name_that_is_not_utf8", "", "party.lst add '" + kLatin1 + "'", 0, "", "",
                 kMark + "%BASE_DIR%/" + kLatin1 + "\r\n\r\n"},
        ToolCase{"add_a_name_that_is_not_utf8_to_a_list", kList, "party.lst add '" + kLatin1 + "'",
                 0, "", "", kMark + kList + "%BASE_DIR%/" + kLatin1 + "\r\n\r\n"},
        ToolCase{"show_a_name_that_is_not_utf8", kMark + "%BASE_DIR%/" + kLatin1 + "\r\n\r\n",
                 "party.lst show", 0, "1. " + kLatin1 + "\n    path: {}/" + kLatin1 + "\n", "",
                 "-"},
        ToolCase{"expand_a_name_that_is_not_utf8", kMark + "%BASE_DIR%/" + kLatin1 + "\r\n\r\n",
                 "party.lst expand", 0, "1. {}/" + kLatin1 + "\n", "", "-"},
        ToolCase{"add_a_name_with_a_newline", kList, "party.lst add b.mp3 'a\nb.mp3'", 1, "",
                 "\"a\nb.mp3\": a list file cannot hold a name with a line break", "-"},
        ToolCase{"add_a_name_with_a_blank_at_its_end", "", "party.lst add 'b.mp3 '", 1, "",
                 "\"b.mp3 \": a list file cannot hold a name with a line break or a blank at "
                 "its end",
                 ""},
        ToolCase{"name_with_a_newline", kList, "party.lst name 'New\nTrack9.cda'", 1, "",
                 "a list's name cannot hold a line break", "-"},
        ToolCase{"unknown_command", kList, "party.lst sing", 1, "", "usage:", "-"},
        ToolCase{"cr_only_list", "Track1.cda\rTrack2.cda\r", "party.lst add b.mp3", 0, "", "",
                 "Track1.cda\r\n\r\nTrack2.cda\r\n\r\n%BASE_DIR%/b.mp3\r\n\r\n"},
        ToolCase{"long_path_stays_one_line", std::string(300, 'y') + ".mp3\r\n\r\n",
                 "party.lst add b.mp3", 0, "", "",
                 std::string(300, 'y') + ".mp3\r\n\r\n%BASE_DIR%/b.mp3\r\n\r\n"},
        ToolCase{"named_empty_list_is_a_list", "#n Party\r\n", "party.lst add b.mp3", 0, "", "",
                 "#n Party\r\n%BASE_DIR%/b.mp3\r\n\r\n"},
        ToolCase{"comments_and_blanks_stay", "# mine\r\n%BASE_DIR%/a.mp3\r\n\r\n# end\r\n",
                 "party.lst add b.mp3", 0, "", "",
                 "# mine\r\n%BASE_DIR%/a.mp3\r\n\r\n%BASE_DIR%/b.mp3\r\n\r\n# end\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

// Files the tool must not edit: each is refused with a message and exit 1,
// and stays byte for byte as it was.
struct RefusedCase {
    const char* what;
    // The name is part of the case: the same mp3 bytes are refused with one message as song.mp3
    // and with another as song.lst.
    const char* name;
    std::string content;
    // Goes after the list's name unquoted, so the shell splits it into the operation and its
    // arguments.
    const char* command;
    const char* errContains;
};

// Prints the name alone, which also keeps thousands of mp3 bytes out of the messages.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.what;
}

class ToolRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ToolRefuses, AndLeavesTheFileAlone) {
    const RefusedCase& c = GetParam();
    TempFolder folder;
    folder.write("b.mp3", "x");
    const std::string list = folder.write(c.name, c.content);
    const std::string command = "cd '" + folder.path().string() +
                                "' && '" ZENLITH_PLAYLIST_TOOL "' '" + c.name + "' " + c.command +
                                " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = readWholeFile(folder.file("err.txt"));
    EXPECT_NE(err.find(c.errContains), std::string::npos) << err;
    EXPECT_EQ(readWholeFile(list), c.content);
}

// Read during static initialisation. GoogleTest evaluates the case values later, when it registers
// the tests, so the bytes are there by then.
const std::string kMp3Bytes = readWholeFile(ZENLITH_TEST_DATA "/playlist/tone-440.mp3");

// The mp3 cases try editing, show and expand, so reading commands refuse binary data too. The long
// texts lie past the limits in their messages: 5000 characters against 4095 for a path, and 70000
// against 65536 for a line. The line case starts with a good entry, a.mp3, and still the whole
// file is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolRefuses,
    ::testing::Values(
        RefusedCase{"mp3_as_list", "song.mp3", kMp3Bytes, "add b.mp3", "is not a list file"},
        RefusedCase{"mp3_named_as_list", "song.lst", kMp3Bytes, "add b.mp3", "binary data"},
        RefusedCase{"mp3_named_as_list_shown", "song.m3u", kMp3Bytes, "show", "binary data"},
        RefusedCase{"mp3_named_as_list_expanded", "song.pls", kMp3Bytes, "expand", "binary data"},
        RefusedCase{"comments_only", "party.lst", "# notes\r\n#EXTM3U\r\n", "add b.mp3",
                    "gave no entries"},
        RefusedCase{"empty_extended_m3u", "party.m3u", "#EXTM3U\n", "shuffle", "gave no entries"},
        RefusedCase{"path_longer_than_any", "party.lst", std::string(5000, 'p') + "\r\n",
                    "add b.mp3", "longer than 4095"},
        RefusedCase{"line_longer_than_a_line", "party.m3u", "a.mp3\n" + std::string(70000, 'q'),
                    "add b.mp3", "longer than 65536"},
        RefusedCase{"new_list_named_as_media", "new.mp3", "", "add b.mp3", "not a list file"}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

// Runs the tool on LIST in the folder through sh, after the given set-up.
int runTool(const TempFolder& folder, const std::string& setUp, const std::string& list,
            const std::string& arguments) {
    // The set-up text is followed directly by the tool, so it must be empty or end with its own
    // separator, such as a semicolon. It runs in the shell that starts the tool, which therefore
    // inherits its limits and ignored signals. The script is later wrapped in double quotes, so no
    // part may contain a double quote, and the outer shell expands any unescaped dollar sign.
    const std::string script = "cd '" + folder.path().string() + "' && " + setUp + " '" +
                               ZENLITH_PLAYLIST_TOOL "' '" + list + "' " + arguments +
                               " </dev/null >out.txt 2>err.txt";
    const int status = std::system(("sh -c \"" + script + "\"").c_str());
    // No exit code is negative, so -1 fails every comparison when the shell did not end normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A list big enough that a file of 2 KiB cannot hold it.
const std::string kBigList = [] {
    // Comes to 3092 bytes: 9 entries of 14, 90 of 15 and 101 of 16.
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "Track" + std::to_string(i) + ".cda\r\n\r\n";
    return text;
}();

// Ignoring XFSZ matters because that signal would otherwise kill the tool at the limit; ignored,
// it stays so in the started program, and the write returns an error that the tool can report. The
// limit begins inside the shell, after the test has written the old list in full.
TEST(ToolSaving, FailedWriteLeavesTheOldList) {
    TempFolder folder;
    folder.write("b.mp3", "x");
    const std::string list = folder.write("party.lst", kBigList);
    // The file size limit fails the write as a full disc does.
    EXPECT_EQ(runTool(folder, "trap '' XFSZ; ulimit -f 2;", "party.lst", "add b.mp3"), 1);
    EXPECT_EQ(readWholeFile(list), kBigList);
    const std::string err = readWholeFile(folder.file("err.txt"));
    EXPECT_NE(err.find("Could not save list."), std::string::npos) << err;
    EXPECT_NE(err.find("the list is as it was"), std::string::npos) << err;
    // Nothing of the attempt is left beside it.
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(item.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    // out.txt and err.txt come from the redirection.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.mp3", "err.txt", "out.txt", "party.lst"}));
}

// Full and read-only file systems, made in a mount namespace of the test's
// own (where the machine allows one).
TEST(ToolSaving, FullOrReadOnlyFileSystemLeavesTheOldList) {
    TempFolder folder;
    if (std::system("unshare -m true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace here";
    }
    folder.write("b.mp3", "x");
    folder.write("party.lst", kBigList);
    const struct {
        const char* what;
        const char* mount;
    } cases[] = {
        {"full",
         "mkdir -p disc && mount -t tmpfs -o size=16k tmpfs disc && cp party.lst disc/ && "
         "(dd if=/dev/zero of=disc/fill bs=1k count=64 2>/dev/null; true)"},
        {"read_only",
         "mkdir -p disc && cp party.lst disc/ && mount --bind disc disc && "
         "mount -o remount,bind,ro disc"},
    };
    for (const auto& c : cases) {
        const std::string script = std::string(c.mount) + " && cp disc/party.lst before.lst && '" +
                                   ZENLITH_PLAYLIST_TOOL
                                   "' disc/party.lst add b.mp3 "
                                   "</dev/null >out.txt 2>err.txt; echo \\$? >status.txt; "
                                   "cmp -s before.lst disc/party.lst && echo same >same.txt; "
                                   "ls -a disc >left.txt";
        std::filesystem::remove(folder.file("same.txt"));
        const std::string command =
            "cd '" + folder.path().string() + "' && unshare -m sh -c \"" + script + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.what;
        EXPECT_EQ(readWholeFile(folder.file("status.txt")), "1\n") << c.what;
        EXPECT_EQ(readWholeFile(folder.file("same.txt")), "same\n") << c.what;
        EXPECT_EQ(readWholeFile(folder.file("left.txt")).find(".tmp"), std::string::npos)
            << c.what << ": " << readWholeFile(folder.file("left.txt"));
        std::filesystem::remove_all(folder.file("disc"));
    }
}

// A save that renamed a new file over party.lst would replace the link, so the test checks the
// link, the target's contents and the target's permissions separately.
TEST(ToolSaving, LinkedListStaysALinkAndItsTargetChanges) {
    TempFolder folder;
    folder.write("b.mp3", "x");
    const std::string target = folder.write("lists/real.lst", "Track1.cda\r\n\r\n");
    ::chmod(target.c_str(), 0640);
    // The link's text is relative and resolves from the folder that holds the link, so it reaches
    // the target above.
    std::filesystem::create_symlink("lists/real.lst", folder.file("party.lst"));
    // Without a row the new track goes to the end, and it gets number 2 because Track1.cda is
    // already listed.
    EXPECT_EQ(runTool(folder, "", "party.lst", "insert-cd"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("party.lst")));
    EXPECT_EQ(readWholeFile(target), "Track1.cda\r\n\r\nTrack2.cda\r\n\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits. 0640 differs from the 0644 and 0600 that new files
    // commonly get, so a target recreated with default permissions would show.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace zenlith
