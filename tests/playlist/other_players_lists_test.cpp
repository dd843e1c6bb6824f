// Lists as other music players write them, beside real MP3 files (made with
// lame and twolame, tests/data/playlist), read from another working folder:
// the player plays what the player that wrote the list plays, and an edit
// with zenlith-playlist keeps every line it did not change.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "playlist/expanded_playlist.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

using testing::readWholeFile;
using testing::RecordingMessageBox;
using testing::TempFolder;

// "{}" in a text stands for the music folder.
std::string expand(std::string text, const std::string& folder) {
    for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
        text.replace(at, 2, folder);
        at += folder.size();
    }
    return text;
}

struct Played {
    std::string path;  // below the music folder
    std::string title;
};

struct PlayerList {
    const char* what;
    const char* name;  // the list file, in the music folder
    std::string content;
    std::vector<Played> played;
    std::string listName;
    // What "add tone A.mp3" appends (a .pls file is written anew: all of it).
    std::string added;
    bool rewritten = false;
};

void PrintTo(const PlayerList& c, std::ostream* out) {
    *out << c.what;
}

const std::vector<Played> kFourTones = {{"tone A.mp3", "Tones - A"},
                                        {"sub/b.mp3", "Tones - B"},
                                        {"Caf\xC3\xA9 \xC3\x89t\xC3\xA9.mp3", "Tones - Caf\xC3\xA9"},
                                        {"\xE6\x97\xA5\xE6\x9C\xAC.mp3", "\xE6\x97\xA5\xE6\x9C\xAC"}};

const PlayerList kLists[] = {
    // VLC: UTF-8 without a mark, LF, extended M3U with its own options,
    // relative paths and file URLs.
    {"vlc", "vlc.m3u8",
     "#EXTM3U\n#PLAYLIST:Evening\n#EXTINF:1,Tones - A\n#EXTVLCOPT:start-time=0\ntone A.mp3\n"
     "#EXTINF:1,Tones - B\nsub/b.mp3\n#EXTINF:1,Tones - Caf\xC3\xA9\n"
     "file://{}/Caf%C3%A9%20%C3%89t%C3%A9.mp3\n#EXTINF:1,\xE6\x97\xA5\xE6\x9C\xAC\n"
     "./\xE6\x97\xA5\xE6\x9C\xAC.mp3\n",
     kFourTones, "Evening", "tone A.mp3\n"},
    // foobar2000: UTF-8 with its mark, CR LF, Windows separators.
    {"foobar2000", "foobar.m3u8",
     "\xEF\xBB\xBFtone A.mp3\r\nsub\\b.mp3\r\n  Caf\xC3\xA9 \xC3\x89t\xC3\xA9.mp3 \r\n"
     "\xE6\x97\xA5\xE6\x9C\xAC.mp3\r\n",
     {{"tone A.mp3", ""},
      {"sub/b.mp3", ""},
      {"Caf\xC3\xA9 \xC3\x89t\xC3\xA9.mp3", ""},
      {"\xE6\x97\xA5\xE6\x9C\xAC.mp3", ""}},
     "", "tone A.mp3\r\n"},
    // Winamp: the ANSI code page (Windows-1252), CR LF, a free comment.
    {"winamp", "winamp.m3u",
     "#EXTM3U\r\n#Now playing list\r\n#EXTINF:1,Tones - A\r\ntone A.mp3\r\n#EXTINF:1,Tones - B\r\n"
     "sub\\b.mp3\r\n#EXTINF:1,Tones - Caf\xE9\r\nCaf\xE9 \xC9t\xE9.mp3\r\n",
     {kFourTones[0], kFourTones[1], kFourTones[2]}, "", "tone A.mp3\r\n"},
    {"winamp_pls", "winamp.pls",
     "[playlist]\r\nFile1=tone A.mp3\r\nTitle1=Tones - A\r\nLength1=1\r\nFile2=sub\\b.mp3\r\n"
     "Title2=Tones - B\r\nLength2=1\r\nFile3=Caf\xE9 \xC9t\xE9.mp3\r\nTitle3=Tones - Caf\xE9\r\n"
     "Length3=1\r\nNumberOfEntries=3\r\nVersion=2\r\n",
     {kFourTones[0], kFourTones[1], kFourTones[2]}, "",
     "[playlist]\r\nFile1=tone A.mp3\r\nTitle1=Tones - A\r\nLength1=1\r\nFile2=sub\\b.mp3\r\n"
     "Title2=Tones - B\r\nLength2=1\r\nFile3=Caf\xE9 \xC9t\xE9.mp3\r\nTitle3=Tones - Caf\xE9\r\n"
     "Length3=1\r\nFile4=tone A.mp3\r\nNumberOfEntries=4\r\nVersion=2\r\n",
     true},
    // iTunes on a Mac: classic Mac line ends (CR alone), absolute paths.
    {"itunes", "itunes.m3u",
     "#EXTM3U\r#EXTINF:1,Tones - A\r{}/tone A.mp3\r#EXTINF:1,Tones - B\r{}/sub/b.mp3\r",
     {kFourTones[0], kFourTones[1]}, "", "tone A.mp3\r"},
    // The saver's own list, written on Windows.
    {"zenlith_windows", "party.lst",
     "#n Party\r\n%BASE_DIR%\\tone A.mp3\r\n#a Intro\r\n\r\n%BASE_DIR%\\sub\\b.mp3\r\n\r\n",
     {{"tone A.mp3", "Intro"}, {"sub/b.mp3", ""}}, "Party", "%BASE_DIR%/tone A.mp3\r\n\r\n"},
};

class OtherPlayersLists : public ::testing::TestWithParam<PlayerList> {
  protected:
    void SetUp() override {
        music = folder.path().string() + "/Music";
        const std::string data = ZENLITH_TEST_DATA "/playlist/";
        fs::create_directories(music + "/sub");
        fs::create_directories(folder.path() / "elsewhere");
        fs::copy_file(data + "tone-440.mp3", music + "/tone A.mp3");
        fs::copy_file(data + "tone-660.mp3", music + "/sub/b.mp3");
        fs::copy_file(data + "tone-880.mp2", music + "/Caf\xC3\xA9 \xC3\x89t\xC3\xA9.mp3");
        fs::copy_file(data + "tone-440.mp3", music + "/\xE6\x97\xA5\xE6\x9C\xAC.mp3");
        saved = fs::current_path();
        fs::current_path(folder.path() / "elsewhere");
    }
    void TearDown() override { fs::current_path(saved); }

    TempFolder folder;
    std::string music;
    fs::path saved;
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
};

TEST_P(OtherPlayersLists, PlayTheirEntriesInOrder) {
    const PlayerList& c = GetParam();
    const std::string list = folder.write(std::string("Music/") + c.name, expand(c.content, music));
    // As the player reads the configured list: files tested, then expanded.
    Playlist loaded(problems);
    ExpandedPlaylist active(problems);
    ASSERT_EQ(loaded.load(list, false, false), static_cast<int>(c.played.size()));
    active.buildFrom(loaded);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
    ASSERT_EQ(active.count(), static_cast<int>(c.played.size()));
    for (int i = 0; i < active.count(); ++i) {
        EXPECT_EQ(active.entry(i).path(), music + "/" + c.played[i].path) << i;
        EXPECT_TRUE(fs::is_regular_file(active.entry(i).path())) << i;
        EXPECT_EQ(active.entry(i).shownTitle(), c.played[i].title) << i;
    }
    EXPECT_EQ(active.name(), c.listName);
}

TEST_P(OtherPlayersLists, EditKeepsEveryLineItDidNotChange) {
    const PlayerList& c = GetParam();
    const std::string before = expand(c.content, music);
    const std::string list = folder.write(std::string("Music/") + c.name, before);
    // Saving what was read changes nothing.
    Playlist loaded(problems);
    loaded.checkFiles = false;
    loaded.load(list, false, false);
    ASSERT_FALSE(loaded.save(list));
    EXPECT_EQ(readWholeFile(list), before);

    const std::string command = "'" ZENLITH_PLAYLIST_TOOL "' '" + list + "' add '" + music +
                                "/tone A.mp3' </dev/null 2>" + folder.file("err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readWholeFile(folder.file("err.txt"));
    const std::string after = readWholeFile(list);
    if (c.rewritten) {
        EXPECT_EQ(after, c.added);
    } else {
        EXPECT_EQ(after, before + c.added);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, OtherPlayersLists, ::testing::ValuesIn(kLists),
                         [](const auto& testCase) { return std::string(testCase.param.what); });

TEST(OtherPlayersListEdits, EntriesMoveWithTheirLinesAndCommentsStay) {
    TempFolder folder;
    const std::string list = folder.write(
        "vlc.m3u",
        "#EXTM3U\n# My comment\n#EXTINF:10,One\none.mp3\n#EXTINF:20,Two\n#EXTVLCOPT:x\ntwo.mp3\n"
        "# the end\n");
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist loaded(problems);
    loaded.checkFiles = false;
    ASSERT_EQ(loaded.load(list, false, false), 2);
    loaded.entry(0).moveMark = true;
    ASSERT_TRUE(loaded.moveMarkedDown());
    ASSERT_FALSE(loaded.save(list));
    EXPECT_EQ(readWholeFile(list),
              "#EXTM3U\n# My comment\n#EXTINF:20,Two\n#EXTVLCOPT:x\ntwo.mp3\n#EXTINF:10,One\n"
              "one.mp3\n# the end\n");
    // The saver's Save List names the list: an extended M3U list keeps
    // "#EXTM3U" first.
    loaded.setName("Zenlith");
    loaded.removeAt(1);
    ASSERT_FALSE(loaded.save(list));
    EXPECT_EQ(readWholeFile(list),
              "#EXTM3U\n#PLAYLIST:Zenlith\n# My comment\n#EXTINF:20,Two\n#EXTVLCOPT:x\ntwo.mp3\n"
              "# the end\n");
}

TEST(OtherPlayersListEdits, EntryRefusedAsMissingGoesWithItsLines) {
    TempFolder folder;
    folder.write("one.mp3", "x");
    const std::string list = folder.write(
        "vlc.m3u", "#EXTM3U\n#EXTINF:10,Gone\ngone.mp3\n# kept\n#EXTINF:20,One\none.mp3\n");
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    messages.answer = MessageResult::Yes;
    Playlist loaded(problems);  // as the editor's Load List reads it: files tested
    ASSERT_EQ(loaded.load(list, false, false), 1);
    ASSERT_FALSE(loaded.save(list));
    EXPECT_EQ(readWholeFile(list), "#EXTM3U\n# kept\n#EXTINF:20,One\none.mp3\n");
}

}  // namespace
}  // namespace zenlith
