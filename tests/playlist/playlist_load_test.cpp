#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

using testing::entryPaths;
using testing::RecordingMessageBox;
using testing::TempFolder;

const std::string kOpenFailure = "Error opening playlist";
const std::string kRecursion = "List recursion error";

// One entry as read: path with "{}" standing for the list's folder.
struct Expected {
    std::string path;
    std::string title;
    float fValue = 1.0f;
};

struct ReadCase {
    const char* what;
    std::string content;
    std::vector<Expected> entries;
    std::string name;
    std::vector<std::string> captions;  // message boxes shown, in order
    bool checkFiles = false;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class PlaylistReading : public ::testing::TestWithParam<ReadCase> {};

std::string withFolder(const std::string& pattern, const std::string& folder) {
    std::string out = pattern;
    const auto at = out.find("{}");
    if (at != std::string::npos) out.replace(at, 2, folder);
    return out;
}

TEST_P(PlaylistReading, ReadsLinesDirectivesAndTheBaseFolder) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    folder.write("exists.mp3", "x");
    const std::string listPath = folder.write("list.lst", c.content);
    RecordingMessageBox messages;
    messages.answer = MessageResult::Yes;
    Playlist list(messages);
    list.checkFiles = c.checkFiles;
    EXPECT_EQ(list.load(listPath, false, false), static_cast<int>(c.entries.size()));
    ASSERT_EQ(list.count(), static_cast<int>(c.entries.size()));
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.entry(i).path(), withFolder(c.entries[i].path, folder.path().string())) << i;
        EXPECT_EQ(list.entry(i).title(), c.entries[i].title) << i;
        EXPECT_EQ(list.entry(i).fValue, c.entries[i].fValue) << i;
    }
    EXPECT_EQ(list.name(), c.name);
    std::vector<std::string> captions;
    for (const auto& shown : messages.shown) captions.push_back(shown.caption);
    EXPECT_EQ(captions, c.captions);
    if (!c.captions.empty() && c.captions.back() == kOpenFailure) {
        EXPECT_EQ(messages.shown.back().text, "Unable to open the playlist \"" + listPath + "\".");
    }
}

const std::string k255(255, 'x');
#if defined(_WIN32)
const std::vector<Expected> kReadBackslashes = {{"{}\\exists.mp3", ""}, {"C:\\Music\\b.mp3", ""}};
#else
const std::vector<Expected> kReadBackslashes = {{"{}/exists.mp3", ""}, {"C:/Music/b.mp3", ""}};
#endif

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistReading,
    ::testing::Values(
        ReadCase{"only_a_name", "#n Party\n", {}, "Party", {kOpenFailure}},
        ReadCase{"empty_file", "", {}, "", {kOpenFailure}},
        ReadCase{"title_before_and_after_entry",
                 "#a Lost\na.mp3\n#a Intro\n",
                 {{"a.mp3", "Intro"}},
                 "",
                 {}},
        ReadCase{"name_only_before_first_entry",
                 "#n First\n#N Second\na.mp3\n#n Third\n",
                 {{"a.mp3", ""}},
                 "First",
                 {}},
        ReadCase{"letter_alone_selects", "#Name x\na.mp3\n", {{"a.mp3", ""}}, "ame x", {}},
        ReadCase{"argument_keeps_trailing_blanks",
                 "a.mp3\n#a \t  Intro  \n",
                 {{"a.mp3", "Intro  "}},
                 "",
                 {}},
        ReadCase{"f_values",
                 "a.mp3\n#f -1\nb.mp3\n#f abc\nc.mp3\n#F 0.5\nd.mp3\n#f 2.5e1x\ne.mp3\n#f\n",
                 {{"a.mp3", "", 1.0f},
                  {"b.mp3", "", 0.0f},
                  {"c.mp3", "", 0.5f},
                  {"d.mp3", "", 25.0f},
                  {"e.mp3", "", 0.0f}},
                 "",
                 {}},
        ReadCase{"base_dir_any_case_and_only_at_start",
                 "%base_dir%/a.mp3\n%BASE_DIR%/b.mp3\nx%BASE_DIR%/c.mp3\n",
                 {{"{}/a.mp3", ""}, {"{}/b.mp3", ""}, {"x%BASE_DIR%/c.mp3", ""}},
                 "",
                 {}},
        ReadCase{"blank_short_and_extended_m3u_lines",
                 "#EXTM3U\n \t \n\nx\n#EXTINF:12,Song\nab\n#\n",
                 {{"ab", ""}},
                 "",
                 {}},
        ReadCase{"crlf_and_missing_last_line_end",
                 "a.mp3\r\nb.mp3\r\r\nc.mp3",
                 {{"a.mp3", ""}, {"b.mp3\r", ""}, {"c.mp3", ""}},
                 "",
                 {}},
        ReadCase{"cr_only_is_one_line", "a.mp3\rb.mp3\r", {{"a.mp3\rb.mp3\r", ""}}, "", {}},
        ReadCase{"line_cut_after_255", k255 + "yz\n", {{k255, ""}, {"yz", ""}}, "", {}},
        ReadCase{"line_of_255_then_line_end", k255 + "\nab\n", {{k255, ""}, {"ab", ""}}, "", {}},
        ReadCase{"cut_rest_can_be_a_directive", k255 + "#a Tail\n", {{k255, "Tail"}}, "", {}},
        ReadCase{"nul_ends_the_line_text",
                 std::string("ab\0cd\nef\n", 9),
                 {{"ab", ""}, {"ef", ""}},
                 "",
                 {}},
        ReadCase{"file_test_rejects_blanks_accepts_cd",
                 " %BASE_DIR%/exists.mp3\n%BASE_DIR%/exists.mp3\nTrack3.cda\n"
                 "%BASE_DIR%/missing.mp3\n#a CD\n",
                 {{"{}/exists.mp3", ""}, {"Track3.cda", "CD"}},
                 "",
                 {"Warning", "Warning"},
                 true},
        ReadCase{
            "all_rejected", "%BASE_DIR%/missing.mp3\n", {}, "", {"Warning", kOpenFailure}, true},
        ReadCase{"windows_separators",
                 "%BASE_DIR%\\exists.mp3\nC:\\Music\\b.mp3\n",
                 kReadBackslashes,
                 "",
                 {}}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

class PlaylistLoad : public ::testing::Test {
  protected:
    TempFolder folder;
    RecordingMessageBox messages;
    std::string sep{os::kPathSeparator};

    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& shown : messages.shown) out.push_back(shown.caption);
        return out;
    }
};

TEST_F(PlaylistLoad, ListWrittenWithBackslashesFindsItsFilesAndFields) {
    folder.write("sub/song.mp3", "x");
    const std::string list =
        folder.write("party.lst",
                     "#n Party\r\n%BASE_DIR%\\sub\\song.mp3\r\n#a Song\r\n#l %BASE_DIR%\\l.txt\r\n"
                     "#i %BASE_DIR%\\sub\\cover.jpg\r\n\r\n");
    Playlist loaded(messages);
    EXPECT_EQ(loaded.load(list, false, false), 1);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(loaded.count(), 1);
    const std::string dir = folder.path().string();
    EXPECT_EQ(loaded.entry(0).path(), dir + sep + "sub" + sep + "song.mp3");
    EXPECT_EQ(loaded.entry(0).title(), "Song");
    EXPECT_EQ(loaded.entry(0).lPath(), dir + sep + "l.txt");
    EXPECT_EQ(loaded.entry(0).iPath(), dir + sep + "sub" + sep + "cover.jpg");
    EXPECT_EQ(loaded.name(), "Party");
}

TEST_F(PlaylistLoad, NestedEntriesStayOrdinaryWithoutExpansion) {
    const std::string list = folder.write("top.lst", "sub.m3u\n#a Sub\n");
    Playlist loaded(messages);
    loaded.checkFiles = false;
    EXPECT_EQ(loaded.load(list, false, false), 1);
    EXPECT_EQ(loaded.entry(0).path(), "sub.m3u");
    EXPECT_EQ(loaded.entry(0).title(), "Sub");
}

TEST_F(PlaylistLoad, NestedListsAddTheirEntriesAndTitleTheLastOne) {
    folder.write("a.m3u", "Track1.cda\nTrack2.cda\n");
    folder.write("b.txt", "#n Ignored\nTrack3.cda\n");
    folder.write("empty.lst", "");
    const std::string top = folder.write(
        "top.lst", "%BASE_DIR%/a.m3u\n#a Second\n%BASE_DIR%/empty.lst\n%BASE_DIR%/b.txt\n");
    Playlist list(messages);
    EXPECT_EQ(list.load(top, false, true), 3);
    EXPECT_EQ(entryPaths(list),
              (std::vector<std::string>{"Track1.cda", "Track2.cda", "Track3.cda"}));
    EXPECT_EQ(list.entry(1).title(), "Second");
    EXPECT_FALSE(list.hasName());
    // Only the empty nested list reports; the top one gained entries.
    EXPECT_EQ(captions(), std::vector<std::string>{kOpenFailure});
    EXPECT_EQ(list.nestingDepth, 0);
}

TEST_F(PlaylistLoad, SelfReferenceIsReadNineTimes) {
    const std::string self =
        folder.write("self.lst", "Track1.cda\n%BASE_DIR%/self.lst\nTrack2.cda\n");
    Playlist list(messages);
    EXPECT_EQ(list.load(self, false, true), 17);
    int above = 0;
    int below = 0;
    for (const auto& path : entryPaths(list)) (path == "Track1.cda" ? above : below)++;
    EXPECT_EQ(above, 9);
    EXPECT_EQ(below, 8);
    EXPECT_EQ(captions(), std::vector<std::string>{kRecursion});
    EXPECT_EQ(messages.shown[0].text,
              "The maximum level of list recursion has been exceeded. Check to make sure your "
              "list does not contain a cycle.");
    EXPECT_EQ(list.nestingDepth, 0);
}

TEST_F(PlaylistLoad, CycleOfTwoListsEndsAtTheDepthLimit) {
    folder.write("one.lst", "%BASE_DIR%/two.lst\n");
    const std::string two = folder.write("two.lst", "%BASE_DIR%/one.lst\n");
    Playlist list(messages);
    EXPECT_EQ(list.load(two, false, true), 0);
    // The file abandoned at depth 8 does not report; the eight above it
    // gained nothing, and each of the two files says so once.
    EXPECT_EQ(captions(), (std::vector<std::string>{kRecursion, kOpenFailure, kOpenFailure}));
    EXPECT_NE(messages.shown[1].text, messages.shown[2].text);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(PlaylistLoad, ManySelfReferencesEndSoonAndReportOnce) {
    // Each read names the file ten times: depth alone would mean 10^8 reads.
    const auto selfList = [this](const std::string& name, const std::string& first) {
        std::string content = first;
        for (int i = 0; i < 10; ++i) content += "%BASE_DIR%/" + name + "\n";
        return folder.write(name, content);
    };
    Playlist list(messages);
    EXPECT_EQ(list.load(selfList("many.lst", "Track1.cda\n"), false, true),
              Playlist::kPracticalLimit);

    // Without entries every read fails: each message once, in every read.
    const std::string quiet = selfList("quiet.lst", "");
    Playlist silent(messages);
    for (int read = 0; read < 2; ++read) {
        messages.shown.clear();
        EXPECT_EQ(silent.load(quiet, false, true), 0);
        EXPECT_EQ(captions(), (std::vector<std::string>{kRecursion, kOpenFailure}));
        EXPECT_EQ(silent.nestingDepth, 0);
    }
}

TEST_F(PlaylistLoad, ReadingStopsAt1023Entries) {
    std::string content;
    for (int i = 0; i < 2000; ++i) content += "Track" + std::to_string(i + 1) + ".cda\n";
    content.insert(content.find("Track1024.cda"), "#a Never read\n");
    const std::string list = folder.write("big.lst", content);
    Playlist loaded(messages);
    EXPECT_EQ(loaded.load(list, false, false), 1023);
    EXPECT_EQ(loaded.count(), 1023);
    EXPECT_EQ(loaded.entry(1022).path(), "Track1023.cda");
    EXPECT_FALSE(loaded.entry(1022).hasTitle());
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_EQ(loaded.load(list, true, false), 0);  // already full
}

TEST_F(PlaylistLoad, AppendKeepsWhatTheListHeld) {
    const std::string list = folder.write("a.lst", "#n Name\nTrack2.cda\n");
    Playlist loaded(messages);
    loaded.appendPath("Track1.cda");
    EXPECT_EQ(loaded.load(list, true, false), 1);
    EXPECT_EQ(entryPaths(loaded), (std::vector<std::string>{"Track1.cda", "Track2.cda"}));
    EXPECT_FALSE(loaded.hasName());  // the list held an entry already
}

TEST_F(PlaylistLoad, FilesThatCannotBeReadAsListsReadAsEmpty) {
    const std::string cases[] = {folder.file("missing.lst"), folder.path().string(), ""};
    for (const std::string& path : cases) {
        messages.shown.clear();
        Playlist list(messages);
        list.appendPath("Track1.cda");
        EXPECT_EQ(list.load(path, false, true), 0) << path;
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(captions(), std::vector<std::string>{kOpenFailure}) << path;
    }
}

TEST_F(PlaylistLoad, HostileContentNeverBreaksTheReader) {
    std::mt19937 random(1234);
    std::string junk(200000, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    const std::string contents[] = {
        junk,
        std::string(100000, 'a') + "\n" + std::string(100000, '#'),
        std::string(50000, '\0'),
        std::string(70000, '\r'),
        std::string(70000, '\n'),
        std::string(100000, 'b'),
    };
    for (const std::string& content : contents) {
        const std::string list = folder.write("junk.lst", content);
        Playlist loaded(messages);
        loaded.checkFiles = false;
        const int added = loaded.load(list, false, true);
        EXPECT_EQ(added, loaded.count());
        EXPECT_LE(loaded.count(), Playlist::kPracticalLimit);
        for (int i = 0; i < loaded.count(); ++i) {
            EXPECT_LE(loaded.entry(i).path().size(), 255u);
            EXPECT_GE(loaded.entry(i).path().size(), 2u);
        }
    }
    // A 100 000-character line is read in 255-character pieces.
    const std::string line = folder.write("long.lst", std::string(100000, 'c'));
    Playlist loaded(messages);
    loaded.checkFiles = false;
    EXPECT_EQ(loaded.load(line, false, false), 100000 / 255 + 1);
    EXPECT_EQ(loaded.entry(loaded.count() - 1).path().size(), 100000u % 255);
}

TEST_F(PlaylistLoad, LineEndSplitAcrossReadsIsOneLineEnd) {
    // The CR is the last byte of the reader's first 4096-byte read.
    const std::string list = folder.write("split.lst", std::string(4095, 'a') + "\r\nab\n");
    Playlist loaded(messages);
    loaded.checkFiles = false;
    ASSERT_EQ(loaded.load(list, false, false), 4095 / 255 + 2);
    EXPECT_EQ(loaded.entry(16).path(), std::string(4095 % 255, 'a'));
    EXPECT_EQ(loaded.entry(17).path(), "ab");
}

TEST_F(PlaylistLoad, ExpandedListReadsOnlyWhenExpanding) {
    const std::string list = folder.write("a.lst", "Track1.cda\n");
    ExpandedPlaylist active(messages);
    EXPECT_EQ(active.load(list, false, false), 0);
    EXPECT_EQ(active.load(list, false, true), 1);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace zenlith
