#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "playlist/expanded_playlist.h"
#include "playlist/file_names.h"
#include "playlist/playlist.h"
#include "playlist/playlist_messages.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

using testing::entryPaths;
using testing::RecordingMessageBox;
using testing::TempFolder;

// Entries named "0".."n-1" (no file test applies to appendPath).
void fill(Playlist& list, int n) {
    // A fatal assertion in a helper returns from the helper alone, so after a refused append the
    // calling test goes on with a shorter list and its own count or order checks fail next.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(list.appendPath(std::to_string(i)));
}

// Spells expected orders for lists made by fill: numbers({0, 2}) gives "0" and "2", which compares
// directly with the paths of the entries.
std::vector<std::string> numbers(std::initializer_list<int> order) {
    std::vector<std::string> out;
    for (const int n : order) out.push_back(std::to_string(n));
    return out;
}

// Builds the zero-separated form that addFiles reads: "a" and "b" become a, zero, b, zero, zero.
// The extra zero ends the list, so an empty path in the middle would cut it short. The zeros are
// part of the string, and c_str() hands them on unharmed while the string lives.
std::string pathList(const std::vector<std::string>& paths) {
    std::string list;
    for (const auto& p : paths) list.append(p).push_back('\0');
    list.push_back('\0');
    return list;
}

// A copy carries the data that belongs to the song, but starts with key 0 and both marks off.
// Marks and keys describe pending work on one list, and a copied mark would let the next move or
// removal act on the wrong entry.
TEST(PlaylistEntry, CopyKeepsTextsAndValueButNotKeyOrMarks) {
    PlaylistEntry entry("a.mp3");
    entry.setTitle("Intro");
    entry.setLPath("l.txt");
    entry.setIPath("i.jpg");
    entry.fValue = 0.25f;
    entry.sortKey = 77;
    entry.removeMark = true;
    entry.moveMark = true;
    const PlaylistEntry copy(entry);
    EXPECT_EQ(copy.path(), "a.mp3");
    EXPECT_EQ(copy.title(), "Intro");
    EXPECT_EQ(copy.lPath(), "l.txt");
    EXPECT_EQ(copy.iPath(), "i.jpg");
    EXPECT_EQ(copy.fValue, 0.25f);
    EXPECT_EQ(copy.sortKey, 0);
    EXPECT_FALSE(copy.removeMark);
    EXPECT_FALSE(copy.moveMark);

    // Setting an empty title is how a title is taken away; there is no separate state for "present
    // but empty".
    entry.setTitle("");
    EXPECT_FALSE(entry.hasTitle());
}

TEST(Playlist, NewListsHaveTheirDocumentedFlags) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    const Playlist plain(problems);
    const ExpandedPlaylist expanded(problems);
    EXPECT_TRUE(plain.checkFiles && plain.warnInvalid && plain.useBaseDir);
    EXPECT_FALSE(expanded.checkFiles || expanded.warnInvalid);
    EXPECT_TRUE(expanded.useBaseDir);
    EXPECT_EQ(expanded.position, 0);
    EXPECT_EQ(expanded.source(), nullptr);
}

TEST(Playlist, AddingStopsAtThePracticalLimitExceptAddFiles) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    fill(list, 1022);
    const PlaylistEntry spare("spare");
    EXPECT_TRUE(list.appendCopy(spare));
    EXPECT_EQ(list.count(), 1023);
    EXPECT_FALSE(list.appendPath("x"));
    EXPECT_FALSE(list.appendCopy(spare));
    EXPECT_FALSE(list.insertPath("x", 0));
    EXPECT_FALSE(list.insertEntry(std::make_unique<PlaylistEntry>("x"), 0));
    EXPECT_EQ(list.count(), 1023);
    EXPECT_EQ(list.entry(0).path(), "0");

    // addFiles may use the last slot; CD tracks pass the file test unseen.
    list.removeAt(0);
    list.removeAt(0);
    list.removeAt(0);
    ASSERT_EQ(list.count(), 1020);
    std::vector<std::string> tracks;
    for (int i = 1; i <= 10; ++i) tracks.push_back("Track" + std::to_string(i) + ".cda");
    const std::string names = pathList(tracks);
    EXPECT_EQ(list.addFiles(names.c_str(), false, true, -1), 4);
    EXPECT_EQ(list.count(), 1024);
    EXPECT_EQ(list.entry(1023).path(), "Track4.cda");
    EXPECT_EQ(list.addFiles(names.c_str(), false, true, -1), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(Playlist, EmptyPathsAreNeverHeld) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    EXPECT_FALSE(list.appendPath(""));
    EXPECT_FALSE(list.insertPath("", 0));
    EXPECT_EQ(list.count(), 0);
}

TEST(Playlist, InsertPutsTheEntryAtItsIndex) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    fill(list, 3);
    EXPECT_TRUE(list.insertPath("a", 0));
    EXPECT_TRUE(list.insertPath("b", 2));
    EXPECT_TRUE(list.insertEntry(std::make_unique<PlaylistEntry>("c"), 5));
    EXPECT_FALSE(list.insertPath("d", 7));
    EXPECT_EQ(entryPaths(list), (std::vector<std::string>{"a", "0", "b", "1", "2", "c"}));
}

// One move: count entries named by number, the indices to mark, and the full order expected
// afterwards. A false result goes with an unchanged order.
struct MoveCase {
    const char* what;
    bool up;
    int count;
    std::vector<int> marked;
    bool result;
    std::vector<std::string> order;
};

// GoogleTest finds this function by argument lookup and prints the name of a failing case instead
// of the raw bytes of the struct. It must stay in the namespace of MoveCase to be found.
void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.what;
}

class PlaylistMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlaylistMoves, GatherTheMarkedEntriesIntoOneBlock) {
    const MoveCase& c = GetParam();
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    fill(list, c.count);
    for (const int i : c.marked) list.entry(i).moveMark = true;
    EXPECT_EQ(c.up ? list.moveMarkedUp() : list.moveMarkedDown(), c.result);
    EXPECT_EQ(entryPaths(list), c.order);
    for (int i = 0; i < list.count(); ++i) EXPECT_FALSE(list.entry(i).moveMark) << i;
}

// A move up puts the block one place before the first marked entry: with 2 and 4 marked, it starts
// at index 1 and gives 0 2 4 1 3 5. A move down ends it one place after the last marked entry,
// giving 0 1 3 5 2 4. If the first entry is marked on the way up, or the last on the way down,
// nothing moves, even when other marked entries would have room. The what texts become test names,
// so they may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistMoves,
    ::testing::Values(
        MoveCase{"up_scattered", true, 6, {2, 4}, true, numbers({0, 2, 4, 1, 3, 5})},
        MoveCase{"up_run", true, 6, {3, 4}, true, numbers({0, 1, 3, 4, 2, 5})},
        MoveCase{"up_last", true, 6, {5}, true, numbers({0, 1, 2, 3, 5, 4})},
        MoveCase{"up_with_first", true, 6, {0, 3}, false, numbers({0, 1, 2, 3, 4, 5})},
        MoveCase{"up_none", true, 6, {}, false, numbers({0, 1, 2, 3, 4, 5})},
        MoveCase{"up_empty", true, 0, {}, false, {}},
        MoveCase{"down_scattered", false, 6, {2, 4}, true, numbers({0, 1, 3, 5, 2, 4})},
        MoveCase{"down_run", false, 6, {1, 2}, true, numbers({0, 3, 1, 2, 4, 5})},
        MoveCase{"down_first", false, 6, {0}, true, numbers({1, 0, 2, 3, 4, 5})},
        MoveCase{"down_with_last", false, 6, {1, 5}, false, numbers({0, 1, 2, 3, 4, 5})},
        MoveCase{"down_none", false, 6, {}, false, numbers({0, 1, 2, 3, 4, 5})}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

TEST(Playlist, RemoveMarkedAndRemoveAt) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    fill(list, 6);
    for (const int i : {0, 2, 3, 5}) list.entry(i).removeMark = true;
    EXPECT_EQ(list.removeMarked(), 4);
    EXPECT_EQ(entryPaths(list), numbers({1, 4}));
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_EQ(entryPaths(list), numbers({1}));
}

TEST(Playlist, RemoveByPathTakesEverySpellingOfThePath) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    for (const char* p : {"a.mp3", "b.mp3", "A.MP3", "a.mp3"}) list.appendPath(p);
    EXPECT_TRUE(list.removeByPath("a.mp3"));
    // Letter case tells files apart only where the file system does.
    const std::vector<std::string> expected = os::kPathsIgnoreCase
                                                  ? std::vector<std::string>{"b.mp3"}
                                                  : std::vector<std::string>{"b.mp3", "A.MP3"};
    EXPECT_EQ(entryPaths(list), expected);
    EXPECT_FALSE(list.removeByPath("c.mp3"));
}

TEST(ExpandedPlaylist, RemoveByPathKeepsThePositionInRangeAndUpdatesTheSource) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist src(problems);
    for (const char* p : {"a.mp3", "b.mp3", "c.mp3"}) src.appendPath(p);
    ExpandedPlaylist active(problems);
    active.buildFrom(src);

    active.position = 2;
    EXPECT_TRUE(active.removeByPath("c.mp3"));
    EXPECT_EQ(active.position, 0);
    EXPECT_EQ(entryPaths(*active.source()), (std::vector<std::string>{"a.mp3", "b.mp3"}));

    active.position = 0;  // the entry after a removed current one becomes current
    EXPECT_TRUE(active.removeByPath("a.mp3"));
    EXPECT_EQ(active.position, 0);
    EXPECT_EQ(active.entry(0).path(), "b.mp3");

    EXPECT_TRUE(active.removeByPath("b.mp3"));
    EXPECT_EQ(active.count(), 0);
    EXPECT_EQ(active.position, 0);
}

TEST(Playlist, ShuffleIsAPermutationAndResetsThePlayPosition) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    ExpandedPlaylist active(problems);
    active.shuffle();
    EXPECT_EQ(active.count(), 0);
    EXPECT_EQ(active.position, 0);

    Playlist src(problems);
    fill(src, 200);
    active.buildFrom(src);
    active.position = 57;
    active.shuffle();
    EXPECT_EQ(active.position, 0);
    std::vector<std::string> paths = entryPaths(active);
    EXPECT_NE(paths, entryPaths(src));  // 200 entries keep their order by chance: never
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> original = entryPaths(src);
    std::sort(original.begin(), original.end());
    EXPECT_EQ(paths, original);
}

TEST(Playlist, SortByKeySortsOnlyItsRange) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    fill(list, 5);
    const int keys[] = {9, 4, 3, 2, 1};
    for (int i = 0; i < 5; ++i) list.entry(i).sortKey = keys[i];
    list.sortByKey(1, 4);
    EXPECT_EQ(entryPaths(list), numbers({0, 3, 2, 1, 4}));
    list.sortByKey(0, -1);
    EXPECT_EQ(entryPaths(list), numbers({4, 3, 2, 1, 0}));
}

TEST(Playlist, ItemText) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    list.appendPath(std::string("music") + os::kPathSeparator + "a.mp3");
    list.appendPath("Track2.cda");
    list.entry(0).setTitle("Intro");
    struct Case {
        int index;
        bool fileNameOnly;
        bool found;
        const char* text;
    };
    const Case cases[] = {
        {0, true, true, "1. a.mp3"},
        {0, false, true, "1. Intro"},
        {1, false, true, "2. Track2.cda"},
        {2, true, false, ""},
        {-1, true, false, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(list.itemText(text, c.index, c.fileNameOnly), c.found) << c.index;
        if (c.found) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(Playlist, CopyAndAssignment) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist src(problems);
    fill(src, 3);
    src.setName("Party");
    src.checkFiles = false;
    src.useBaseDir = false;
    src.nestingDepth = 3;
    src.entry(1).moveMark = true;

    const Playlist copy(src);
    EXPECT_EQ(entryPaths(copy), entryPaths(src));
    EXPECT_EQ(copy.name(), "Party");
    EXPECT_FALSE(copy.checkFiles);
    EXPECT_FALSE(copy.useBaseDir);
    EXPECT_TRUE(copy.warnInvalid);
    EXPECT_EQ(copy.nestingDepth, 0);
    EXPECT_FALSE(copy.entry(1).moveMark);
    EXPECT_NE(&copy.entry(0), &src.entry(0));

    Playlist target(problems);
    fill(target, 5);
    target = src;
    EXPECT_EQ(entryPaths(target), entryPaths(src));
    EXPECT_EQ(target.name(), "Party");

    ExpandedPlaylist active(problems);
    active.buildFrom(src);
    active.position = 2;
    ExpandedPlaylist other(problems);
    fill(other, 1);
    other = active;
    EXPECT_EQ(entryPaths(other), entryPaths(src));
    EXPECT_EQ(other.position, 2);
    ASSERT_NE(other.source(), nullptr);
    EXPECT_NE(other.source(), active.source());
    EXPECT_EQ(entryPaths(*other.source()), entryPaths(src));
}

TEST(Playlist, ClearKeepsTheFlags) {
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist list(problems);
    fill(list, 2);
    list.setName("x");
    list.warnInvalid = false;
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.hasName());
    EXPECT_FALSE(list.warnInvalid);
}

class PlaylistFiles : public ::testing::Test {
  protected:
    TempFolder folder;
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    std::string sep{os::kPathSeparator};
};

TEST_F(PlaylistFiles, AddFilesInFolderFormJoinsFolderAndNames) {
    folder.write("a.mp3", "x");
    folder.write("b.mp3", "x");
    Playlist list(problems);
    list.appendPath("first");
    const std::string dir = folder.path().string();
    const std::string names = testing::fileNameList({dir, "a.mp3", "b.mp3"});
    EXPECT_EQ(list.addFiles(names.c_str(), true, true, 0), 2);
    EXPECT_EQ(entryPaths(list),
              (std::vector<std::string>{dir + sep + "a.mp3", dir + sep + "b.mp3", "first"}));

    const std::string folderOnly = testing::fileNameList({dir});
    EXPECT_EQ(list.addFiles(folderOnly.c_str(), true, true, -1), 0);
    EXPECT_EQ(list.addFiles(names.c_str(), true, true, 4), 0);
    EXPECT_EQ(list.addFiles(names.c_str(), true, false, -1), 2);  // replaces
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PlaylistFiles, AnsweringNoSilencesTheInvalidEntryQuestion) {
    const std::string good = folder.write("good.mp3", "x");
    const std::string names =
        pathList({folder.file("m1.mp3"), good, folder.file("m2.mp3"), folder.file("m3.mp3")});
    Playlist list(problems);
    messages.answer = MessageResult::No;
    EXPECT_EQ(list.addFiles(names.c_str(), false, true, -1), 1);
    EXPECT_EQ(entryPaths(list), std::vector<std::string>{good});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Warning");
    EXPECT_EQ(messages.shown[0].text, "Invalid file in playlist : \"" + folder.file("m1.mp3") +
                                          "\". File will not be added.\nContinue to warn? ");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(list.warnInvalid);

    Playlist keepsAsking(problems);
    messages.answer = MessageResult::Yes;
    messages.shown.clear();
    keepsAsking.addFiles(names.c_str(), false, true, -1);
    EXPECT_EQ(messages.shown.size(), 3u);

    Playlist unchecked(problems);
    unchecked.checkFiles = false;
    EXPECT_EQ(unchecked.addFiles(names.c_str(), false, true, -1), 4);
}

TEST_F(PlaylistFiles, BuildFromExpandsNestedListsWithTheFlagsItHadBefore) {
    // inner.m3u names a missing file; the first build does not test it.
    folder.write("inner.m3u", "%BASE_DIR%/missing.mp3\n%BASE_DIR%/also-missing.mp3\n");
    Playlist src(problems);
    src.setName("Mix");
    src.appendPath("Track1.cda");
    src.appendPath(folder.file("inner.m3u"));
    src.entry(1).setTitle("not taken over");
    src.appendPath("Track2.cda");

    ExpandedPlaylist active(problems);
    active.buildFrom(src);
    EXPECT_EQ(entryPaths(active),
              (std::vector<std::string>{"Track1.cda", folder.file("missing.mp3"),
                                        folder.file("also-missing.mp3"), "Track2.cda"}));
    EXPECT_FALSE(active.entry(1).hasTitle());
    EXPECT_EQ(active.name(), "Mix");
    EXPECT_TRUE(active.checkFiles);
    ASSERT_NE(active.source(), nullptr);
    EXPECT_EQ(entryPaths(*active.source()), entryPaths(src));
    EXPECT_TRUE(messages.shown.empty());

    // The second build tests and reports with the flags taken over.
    messages.answer = MessageResult::Yes;
    active.buildFrom(src);
    EXPECT_EQ(entryPaths(active), (std::vector<std::string>{"Track1.cda", "Track2.cda"}));
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].caption, "Warning");
    EXPECT_EQ(messages.shown[1].caption, "Warning");
}

TEST_F(PlaylistFiles, BuildFromASelfReferenceReadsEightLevels) {
    const std::string self = folder.write("self.lst", "Track1.cda\n%BASE_DIR%/self.lst\n");
    Playlist src(problems);
    src.appendPath(self);
    ExpandedPlaylist active(problems);
    active.buildFrom(src);
    EXPECT_EQ(active.count(), 8);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "List recursion error");
    EXPECT_EQ(active.nestingDepth, 0);

    // Its own source may be rebuilt from.
    active.buildFrom(*active.source());
    EXPECT_EQ(active.count(), 8);
}

TEST_F(PlaylistFiles, ExpandedListSavesItsSource) {
    folder.write("inner.m3u", "Track5.cda\n");
    Playlist src(problems);
    src.appendPath(folder.file("inner.m3u"));
    ExpandedPlaylist active(problems);
    EXPECT_EQ(active.save(folder.file("none.lst")).fault, ListSaveError::Fault::NoList);
    active.buildFrom(src);
    ASSERT_EQ(active.count(), 1);
    ASSERT_FALSE(active.save(folder.file("out.lst")));
    EXPECT_EQ(testing::readWholeFile(folder.file("out.lst")),
              "%BASE_DIR%" + sep + "inner.m3u\r\n\r\n");
    EXPECT_EQ(active.load(folder.file("out.lst"), false, false), 0);  // reads nothing
    EXPECT_EQ(active.count(), 1);
}

// The extension counts in any letter case, but it needs a name before it, so ".lst" alone fails. A
// trailing space makes it a different extension.
TEST(FileNames, IsPlaylistFileName) {
    const std::pair<const char*, bool> cases[] = {
        {"a.lst", true}, {"a.LST", true},  {"x.M3u", true},   {"list.txt", true},
        {".lst", false}, {"a.mp3", false}, {"a.lst ", false}, {"", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(isPlaylistFileName(path), expected) << path;
}

// CD track names are accepted by their ending alone, without looking at the disc, and the dot is
// needed: "cda" fails. Other paths have to exist, and a folder counts as well as a file.
TEST(FileNames, IsAcceptableEntry) {
    TempFolder folder;
    const std::string file = folder.write("song.mp3", "x");
    const std::pair<std::string, bool> cases[] = {
        {"Track3.cda", true},
        {"x.CDA", true},
        {"cda", false},
        {file, true},
        {folder.path().string(), true},
        {folder.file("missing.mp3"), false},
        {"", false},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(isAcceptableEntry(path), expected) << path;
}

// Backslashes separate names on every platform, because playlists travel between systems. In mixed
// paths the last separator of either kind decides, and a path that ends in one has an empty name
// part.
TEST(FileNames, FileNamePart) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Music\\a.mp3", "a.mp3"},
        {"a.mp3", "a.mp3"},
        {"dir\\", ""},
        {"", ""},
#if !defined(_WIN32)
        {"/music/a.mp3", "a.mp3"},
        {"/music\\sub/b.mp3", "b.mp3"},
        {"C:\\x/y\\z", "z"},
#endif
    };
    for (const auto& [path, part] : cases) EXPECT_EQ(fileNamePart(path), part) << path;
}

TEST(FileNames, FileNameListHelpers) {
    char buffer[16] = "one";
    EXPECT_FALSE(hasSecondName("one\0\0"));
    // The escapes work because a letter follows each zero. A name beginning with a digit from 0 to
    // 7 would be swallowed into the octal escape.
    EXPECT_TRUE(hasSecondName("dir\0a\0"));
    // "one" ends with the zero at index 3, so index 4 is where a second name would begin. Writing
    // x there simulates leftover text, and terminateFileList puts back the second zero that ends
    // the list.
    buffer[4] = 'x';
    terminateFileList(buffer);
    EXPECT_EQ(buffer[4], '\0');
    EXPECT_FALSE(hasSecondName(buffer));

    std::vector<std::string> out;
    EXPECT_EQ(splitFileList(out, "\0", 1024, false), 0);
    EXPECT_EQ(splitFileList(out, "a\0b\0c\0", 3, false), 2);  // at most max - 1
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
    const std::string sep{os::kPathSeparator};
    // The output is replaced, not extended: "a" and "b" from the previous call are gone.
    EXPECT_EQ(splitFileList(out, "dir\0a\0b\0", 1024, true), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"dir" + sep + "a", "dir" + sep + "b"}));
    // A folder that already ends in a separator, as a drive root does, must not get a second one.
    const std::string withSeparator = testing::fileNameList({"dir" + sep, "a"});
    EXPECT_EQ(splitFileList(out, withSeparator.c_str(), 1024, true), 1);
    EXPECT_EQ(out[0], "dir" + sep + "a");

    EXPECT_TRUE(equalsIgnoreCase("Track1.CDA", "track1.cda"));
    EXPECT_FALSE(equalsIgnoreCase("a", "ab"));
}

// A list's problems as the user meets them: the texts, captions, buttons and
// icons of the boxes, and the question's answer back to the list.
TEST(PlaylistMessages, EachProblemHasItsBoxAndTheQuestionItsAnswer) {
    const struct {
        const char* what;
        std::function<bool(PlaylistProblems&)> report;
        const char* text;
        const char* caption;
        MessageButtons buttons;
    } cases[] = {
        {"refused entry", [](PlaylistProblems& p) { return p.entryRefused("C:\\a b.mp3"); },
         "Invalid file in playlist : \"C:\\a b.mp3\". File will not be added.\nContinue to warn? ",
         "Warning", MessageButtons::YesNo},
        {"nesting",
         [](PlaylistProblems& p) {
             p.nestingTooDeep();
             return true;
         },
         "The maximum level of list recursion has been exceeded. Check to make sure your list "
         "does not contain a cycle.",
         "List recursion error", MessageButtons::Ok},
        {"unreadable list",
         [](PlaylistProblems& p) {
             p.listUnreadable("/x/list.lst");
             return true;
         },
         "Unable to open the playlist \"/x/list.lst\".", "Error opening playlist",
         MessageButtons::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMessageBox messages;
        PlaylistMessages problems(messages);
        messages.answer = MessageResult::Yes;
        EXPECT_TRUE(c.report(problems));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].caption, c.caption);
        EXPECT_EQ(messages.shown[0].buttons, c.buttons);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(messages.shown[0].owner, nullptr);
    }
    RecordingMessageBox messages;
    PlaylistMessages problems(messages);
    messages.answer = MessageResult::No;
    EXPECT_FALSE(problems.entryRefused("x"));
}

}  // namespace
}  // namespace zenlith
