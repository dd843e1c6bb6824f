#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

using testing::entryPaths;
using testing::RecordingMessageBox;
using testing::TempFolder;

// The full caption doubles as a marker: the table test looks for it at the end of the expected
// captions to decide whether to check the message text too.
const std::string kOpenFailure = "Error opening playlist";
const std::string kRecursion = "List recursion error";

// One entry as read: path with "{}" standing for the list's folder.
struct Expected {
    std::string path;
    std::string title;
    // The value an entry has when no f line follows it.
    float fValue = 1.0f;
    // The title given by the list format itself, from an #EXTINF line or a Title key in a PLS
    // file. It is kept apart from title, which comes from an #a line.
    std::string listTitle = {};
};

// One row of the table. The members with defaults come last, so most cases can leave them out.
struct ReadCase {
    const char* what;
    std::string content;
    std::vector<Expected> entries;
    std::string name;
    std::vector<std::string> captions;  // message boxes shown, in order
    // Off by default, so that cases can name files such as a.mp3 that are not in the folder.
    bool checkFiles = false;
    // The extension is part of the input. In list.lst the line "#Name x" counts as a name field,
    // while in list.m3u "#Now playing list" is a comment, and .m3u8 keeps invalid UTF-8 bytes that
    // .m3u converts from a code page.
    std::string fileName = "list.lst";
};

// GoogleTest finds this function through the type's namespace and prints the case's name instead
// of its raw content.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

class PlaylistReading : public ::testing::TestWithParam<ReadCase> {};

// A line of 20 000 "./" steps before its file name.
const std::string kManySteps = [] {
    std::string steps;
    for (int i = 0; i < 20000; ++i) steps += "./";
    return steps;
}();

// The folder is created only when the test runs, so the table holds "{}" in its place. Only the
// first "{}" is replaced, and a path without it, such as Track1.cda, is returned unchanged.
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
    const std::string listPath = folder.write(c.fileName, c.content);
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    messages.answer = MessageResult::Yes;
    Playlist list(problems);
    list.checkFiles = c.checkFiles;
    EXPECT_EQ(list.load(listPath, false, false), static_cast<int>(c.entries.size()));
    ASSERT_EQ(list.count(), static_cast<int>(c.entries.size()));
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.entry(i).path(), withFolder(c.entries[i].path, folder.path().string())) << i;
        EXPECT_EQ(list.entry(i).title(), c.entries[i].title) << i;
        EXPECT_EQ(list.entry(i).fValue, c.entries[i].fValue) << i;
        EXPECT_EQ(list.entry(i).listTitle(), c.entries[i].listTitle) << i;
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
const std::string k300(300, 'y');
const std::string kTooLong(5000, 'z');

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistReading,
    ::testing::Values(
        ReadCase{"only_a_name", "#n Party\n", {}, "Party", {kOpenFailure}},
        ReadCase{"empty_file", "", {}, "", {kOpenFailure}},
        ReadCase{"title_before_and_after_entry",
                 "#a Lost\na.mp3\n#a Intro\n",
                 {{"{}/a.mp3", "Intro"}},
                 "",
                 {}},
        ReadCase{"name_only_before_first_entry",
                 "#n First\n#N Second\na.mp3\n#n Third\n",
                 {{"{}/a.mp3", ""}},
                 "First",
                 {}},
        // The saver's own lists keep their rule: the letter alone selects.
        ReadCase{"letter_alone_selects", "#Name x\na.mp3\n", {{"{}/a.mp3", ""}}, "ame x", {}},
        // Other players' comments are no fields.
        ReadCase{"m3u_comment_is_no_field",
                 "#Now playing list\na.mp3\n#aTitle\n#a Intro\n#F 0.5\n",
                 {{"{}/a.mp3", "Intro", 0.5f}},
                 "",
                 {},
                 false,
                 "list.m3u"},
        ReadCase{"argument_keeps_trailing_blanks",
                 "a.mp3\n#a \t  Intro  \n",
                 {{"{}/a.mp3", "Intro  "}},
                 "",
                 {}},
        ReadCase{"f_values",
                 "Track1.cda\n#f -1\nTrack2.cda\n#f abc\nTrack3.cda\n#F 0.5\nTrack4.cda\n"
                 "#f 2.5e1x\nTrack5.cda\n#f\n",
                 {{"Track1.cda", "", 1.0f},
                  {"Track2.cda", "", 0.0f},
                  {"Track3.cda", "", 0.5f},
                  {"Track4.cda", "", 25.0f},
                  {"Track5.cda", "", 0.0f}},
                 "",
                 {}},
        ReadCase{"base_dir_any_case_and_only_at_start",
                 "%base_dir%/a.mp3\n%BASE_DIR%/b.mp3\nx%BASE_DIR%/c.mp3\n",
                 {{"{}/a.mp3", ""}, {"{}/b.mp3", ""}, {"{}/x%BASE_DIR%/c.mp3", ""}},
                 "",
                 {}},
        ReadCase{"relative_paths_from_the_lists_folder",
                 "sub/a.mp3\n../b.mp3\n/abs/c.mp3\nsub\\d.mp3\nC:\\e.mp3\n",
                 {{"{}/sub/a.mp3", ""},
                  {"{}/../b.mp3", ""},
                  {"/abs/c.mp3", ""},
                  {"{}/sub/d.mp3", ""},
                  {"C:/e.mp3", ""}},
                 "",
                 {}},
        ReadCase{"file_and_stream_urls",
                 "file:///abs/a%20b%C3%A9.mp3\nfile://localhost/abs/c.mp3\n"
                 "FILE:///C:/Music/d.mp3\nfile:///abs/100%.mp3\nhttp://radio.example/x.mp3\n"
                 "file:///\n",
                 {{"/abs/a b\xC3\xA9.mp3", ""},
                  {"/abs/c.mp3", ""},
                  {"C:/Music/d.mp3", ""},
                  {"/abs/100%.mp3", ""},
                  {"http://radio.example/x.mp3", ""}},
                 "",
                 {}},
        ReadCase{"blank_short_and_extended_m3u_lines",
                 "#EXTM3U\n \t \n\nx\n#EXTINF:12,Song\nab\n#\n",
                 {{"{}/ab", "", 1.0f, "Song"}},
                 "",
                 {}},
        ReadCase{"extended_m3u_titles_and_name",
                 "#EXTM3U\n#PLAYLIST:Party\n#EXTINF:123 tvg-id=\"a,b\",Artist - Title\n"
                 "#EXTVLCOPT:x=1\na.mp3\n#EXTINF:-1\nb.mp3\nc.mp3\n",
                 {{"{}/a.mp3", "", 1.0f, "Artist - Title"}, {"{}/b.mp3", ""}, {"{}/c.mp3", ""}},
                 "Party",
                 {},
                 false,
                 "list.m3u"},
        ReadCase{"pls_in_number_order",
                 "[playlist]\r\nNumberOfEntries=3\r\nFile2=b.mp3\r\nTitle2=Bee\r\n"
                 "file1=a.mp3\r\nLength1=12\r\nTitle3=No file\r\nVersion=2\r\n",
                 {{"{}/a.mp3", ""}, {"{}/b.mp3", "", 1.0f, "Bee"}},
                 "",
                 {},
                 false,
                 "list.pls"},
        ReadCase{"pls_by_content_in_a_txt",
                 "[Playlist]\nFile1=a.mp3\n",
                 {{"{}/a.mp3", ""}},
                 "",
                 {},
                 false,
                 "list.txt"},
        ReadCase{"line_ends_lf_crlf_cr_and_missing_last",
                 "a.mp3\r\nb.mp3\rc.mp3\r\r\nd.mp3\ne.mp3",
                 {{"{}/a.mp3", ""},
                  {"{}/b.mp3", ""},
                  {"{}/c.mp3", ""},
                  {"{}/d.mp3", ""},
                  {"{}/e.mp3", ""}},
                 "",
                 {}},
        ReadCase{"cr_only", "a.mp3\rb.mp3\r", {{"{}/a.mp3", ""}, {"{}/b.mp3", ""}}, "", {}},
        ReadCase{"byte_order_mark_dropped",
                 "\xEF\xBB\xBF#n Named\r\na.mp3\r\n",
                 {{"{}/a.mp3", ""}},
                 "Named",
                 {}},
        ReadCase{"code_page_list_becomes_utf8",
                 "Caf\xE9 \x80.mp3\n",
                 {{"{}/Caf\xC3\xA9 \xE2\x82\xAC.mp3", ""}},
                 "",
                 {},
                 false,
                 "list.m3u"},
        ReadCase{"utf8_list_stays",
                 "Caf\xC3\xA9.mp3\n",
                 {{"{}/Caf\xC3\xA9.mp3", ""}},
                 "",
                 {},
                 false,
                 "list.m3u"},
        ReadCase{"m3u8_is_utf8_even_when_invalid",
                 "Caf\xE9.mp3\n",
                 {{"{}/Caf\xE9.mp3", ""}},
                 "",
                 {},
                 false,
                 "list.m3u8"},
        ReadCase{"long_line_is_one_entry",
                 k300 + "\n" + k255 + "\nab\n",
                 {{"{}/" + k300, ""}, {"{}/" + k255, ""}, {"{}/ab", ""}},
                 "",
                 {}},
        ReadCase{"path_no_system_opens_is_refused_whole",
                 kTooLong + "\nab\n",
                 {{"{}/ab", ""}},
                 "",
                 {"Warning"}},
        ReadCase{"current_folder_steps_are_taken_away",
                 "./a.mp3\n././b.mp3\n" + kManySteps + "c.mp3\n./\n",
                 {{"{}/a.mp3", ""}, {"{}/b.mp3", ""}, {"{}/c.mp3", ""}, {"{}/./", ""}},
                 "",
                 {}},
        ReadCase{"nul_ends_the_line_text",
                 std::string("ab\0cd\nef\n", 9),
                 {{"{}/ab", ""}, {"{}/ef", ""}},
                 "",
                 {}},
        ReadCase{"blanks_around_entries_trimmed_cd_accepted",
                 " %BASE_DIR%/exists.mp3 \t\n\texists.mp3\nTrack3.cda\n"
                 "%BASE_DIR%/missing.mp3\n#a CD\n",
                 {{"{}/exists.mp3", ""}, {"{}/exists.mp3", ""}, {"Track3.cda", "CD"}},
                 "",
                 {"Warning"},
                 true},
        ReadCase{
            "all_rejected", "%BASE_DIR%/missing.mp3\n", {}, "", {"Warning", kOpenFailure}, true},
        ReadCase{"windows_separators",
                 "%BASE_DIR%\\exists.mp3\nC:\\Music\\b.mp3\n",
                 {{"{}/exists.mp3", ""}, {"C:/Music/b.mp3", ""}},
                 "",
                 {}}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

class PlaylistLoad : public ::testing::Test {
  protected:
    TempFolder folder;
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    std::string sep{os::kPathSeparator};

    // Reduces the recorded messages to their captions, in the order shown, so that one comparison
    // checks kind, number and sequence.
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
    Playlist loaded(problems);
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
    Playlist loaded(problems);
    loaded.checkFiles = false;
    EXPECT_EQ(loaded.load(list, false, false), 1);
    EXPECT_EQ(loaded.entry(0).path(), folder.file("sub.m3u"));
    EXPECT_EQ(loaded.entry(0).title(), "Sub");
}

TEST_F(PlaylistLoad, NestedListsAddTheirEntriesAndTitleTheLastOne) {
    folder.write("a.m3u", "Track1.cda\nTrack2.cda\n");
    folder.write("b.txt", "#n Ignored\nTrack3.cda\n");
    folder.write("empty.lst", "");
    const std::string top = folder.write(
        "top.lst", "%BASE_DIR%/a.m3u\n#a Second\n%BASE_DIR%/empty.lst\n%BASE_DIR%/b.txt\n");
    Playlist list(problems);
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
    Playlist list(problems);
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
    Playlist list(problems);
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
    Playlist list(problems);
    EXPECT_EQ(list.load(selfList("many.lst", "Track1.cda\n"), false, true),
              Playlist::kPracticalLimit);

    // Without entries every read fails: each message once, in every read.
    const std::string quiet = selfList("quiet.lst", "");
    Playlist silent(problems);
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
    Playlist loaded(problems);
    EXPECT_EQ(loaded.load(list, false, false), 1023);
    EXPECT_EQ(loaded.count(), 1023);
    EXPECT_EQ(loaded.entry(1022).path(), "Track1023.cda");
    EXPECT_FALSE(loaded.entry(1022).hasTitle());
    EXPECT_EQ(loaded.droppedEntries(), 977);
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_EQ(loaded.load(list, true, false), 0);  // already full
    EXPECT_EQ(loaded.droppedEntries(), 2000);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(loaded.load(list, false, false), 1023);
    EXPECT_EQ(loaded.droppedEntries(), 977);
}

TEST_F(PlaylistLoad, EntriesOfNestedListsPastTheLimitAreCountedAsLeftOut) {
    std::string more;
    for (int i = 0; i < 50; ++i) more += "Track" + std::to_string(i + 1) + ".cda\n";
    folder.write("more.m3u", more);
    std::string content;
    for (int i = 0; i < 1000; ++i) content += "Track99.cda\n";
    // The list fills inside the first more.m3u; a missing list past the
    // limit is not reported, as nothing of it would have played.
    content += "%BASE_DIR%/more.m3u\n%BASE_DIR%/gone.lst\n%BASE_DIR%/more.m3u\n";
    for (int i = 0; i < 5; ++i) content += "Track98.cda\n";
    const std::string top = folder.write("top.lst", content);

    Playlist expanded(problems);
    EXPECT_EQ(expanded.load(top, false, true), 1023);
    EXPECT_EQ(expanded.droppedEntries(), 27 + 50 + 5);
    EXPECT_EQ(expanded.nestingDepth, 0);

    // As the player reads it: the rows, then their expansion.
    Playlist loaded(problems);
    loaded.checkFiles = false;
    EXPECT_EQ(loaded.load(top, false, false), 1008);
    EXPECT_EQ(loaded.droppedEntries(), 0);
    ExpandedPlaylist active(problems);
    active.buildFrom(loaded);
    EXPECT_EQ(active.count(), 1023);
    EXPECT_EQ(active.droppedEntries(), 27 + 50 + 5);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
}

TEST_F(PlaylistLoad, AppendKeepsWhatTheListHeld) {
    const std::string list = folder.write("a.lst", "#n Name\nTrack2.cda\n");
    Playlist loaded(problems);
    loaded.appendPath("Track1.cda");
    EXPECT_EQ(loaded.load(list, true, false), 1);
    EXPECT_EQ(entryPaths(loaded), (std::vector<std::string>{"Track1.cda", "Track2.cda"}));
    EXPECT_FALSE(loaded.hasName());  // the list held an entry already
}

TEST_F(PlaylistLoad, FilesThatCannotBeReadAsListsReadAsEmpty) {
    const std::string cases[] = {folder.file("missing.lst"), folder.path().string(), ""};
    for (const std::string& path : cases) {
        messages.shown.clear();
        Playlist list(problems);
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
        Playlist loaded(problems);
        loaded.checkFiles = false;
        const int added = loaded.load(list, false, true);
        EXPECT_EQ(added, loaded.count());
        EXPECT_LE(loaded.count(), Playlist::kPracticalLimit);
        for (int i = 0; i < loaded.count(); ++i) {
            EXPECT_LE(loaded.entry(i).path().size(), os::kMaxPathLength);
            EXPECT_GE(loaded.entry(i).path().size(), 2u);
        }
    }
    // A line of 100 000 characters, past what a line may hold, is one line:
    // too long for a path, it is refused whole and never cut into entries.
    const std::string line =
        folder.write("long.lst", std::string(100000, 'c') + "\n" + "Track1.cda\n");
    Playlist loaded(problems);
    loaded.checkFiles = false;
    messages.shown.clear();
    EXPECT_EQ(loaded.load(line, false, false), 1);
    EXPECT_EQ(entryPaths(loaded), std::vector<std::string>{"Track1.cda"});
    ASSERT_EQ(captions(), std::vector<std::string>{"Warning"});
    EXPECT_LT(messages.shown[0].text.size(), 400u);  // the path is shown shortened
}

TEST_F(PlaylistLoad, LineEndSplitAcrossReadsIsOneLineEnd) {
    // The CR is the last byte of the reader's first 4096-byte read.
    const std::string longest = std::string(1, '/').append(4094, 'a');
    const std::string list = folder.write("split.lst", longest + "\r\nab\n");
    Playlist loaded(problems);
    loaded.checkFiles = false;
    ASSERT_EQ(loaded.load(list, false, false), 2);
    EXPECT_EQ(loaded.entry(0).path(), longest);
    EXPECT_EQ(loaded.entry(1).path(), folder.file("ab"));
}

TEST_F(PlaylistLoad, ExpandedListReadsOnlyWhenExpanding) {
    const std::string list = folder.write("a.lst", "Track1.cda\n");
    ExpandedPlaylist active(problems);
    EXPECT_EQ(active.load(list, false, false), 0);
    EXPECT_EQ(active.load(list, false, true), 1);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace zenlith
