#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "platform/save_file_dialog.h"
#include "playlist/playlist.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_save_flow.h"
#include "playlist/playlist_setting_writer.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/crashed_save.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

using testing::readWholeFile;
using testing::RecordingMessageBox;
using testing::TempFolder;

class PlaylistSave : public ::testing::Test {
  protected:
    TempFolder folder;
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    std::string sep{os::kPathSeparator};
    std::string dir = folder.path().string();
};

TEST_F(PlaylistSave, WritesNameEntriesAndTitlesWithTheBaseFolder) {
    Playlist list(problems);
    list.setName("Zenlith");
    list.appendPath(dir + sep + "a.mp3");
    list.entry(0).setTitle("Intro");
    const std::string path = folder.file("party.lst");
    ASSERT_FALSE(list.save(path));
    EXPECT_EQ(readWholeFile(path), "#n Zenlith\r\n%BASE_DIR%" + sep + "a.mp3\r\n#a Intro\r\n\r\n");
}

TEST_F(PlaylistSave, EntryLines) {
    struct Case {
        const char* what;
        std::string path;
        std::string lPath;
        float fValue;
        bool useBaseDir;
        std::string lines;
    };
    const Case cases[] = {
        {"cd_track", "Track2.cda", "", 1.0f, true, "Track2.cda\r\n\r\n"},
        {"no_base_dir", dir + sep + "a.mp3", "", 1.0f, false, dir + sep + "a.mp3\r\n\r\n"},
        {"prefix_of_another_folder", dir + "2" + sep + "b.mp3", "", 1.0f, true,
         "%BASE_DIR%2" + sep + "b.mp3\r\n\r\n"},
        {"l_path_relative", "Track1.cda", dir + sep + "l.txt", 1.0f, true,
         "Track1.cda\r\n#l %BASE_DIR%" + sep + "l.txt\r\n\r\n"},
        {"third", "Track1.cda", "", 1.0f / 3.0f, true, "Track1.cda\r\n#f 0.333333\r\n\r\n"},
        {"half", "Track1.cda", "", 0.5f, true, "Track1.cda\r\n#f 0.5\r\n\r\n"},
        {"two", "Track1.cda", "", 2.0f, true, "Track1.cda\r\n#f 2\r\n\r\n"},
        {"zero", "Track1.cda", "", 0.0f, true, "Track1.cda\r\n#f 0\r\n\r\n"},
        {"tiny", "Track1.cda", "", 1e-7f, true, "Track1.cda\r\n#f 1e-07\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Playlist list(problems);
        list.useBaseDir = c.useBaseDir;
        list.appendPath(c.path);
        list.entry(0).setLPath(c.lPath);
        list.entry(0).fValue = c.fValue;
        const std::string path = folder.file("out.lst");
        ASSERT_FALSE(list.save(path)) << c.what;
        EXPECT_EQ(readWholeFile(path), c.lines) << c.what;
    }
#if !defined(_WIN32)
    // Folders differ in letter case on Linux: no base folder for them.
    Playlist list(problems);
    const std::string upper = folder.write("Music/x.lst", "");
    list.appendPath(dir + sep + "music" + sep + "a.mp3");
    ASSERT_FALSE(list.save(upper));
    EXPECT_EQ(readWholeFile(upper), dir + sep + "music" + sep + "a.mp3\r\n\r\n");
#endif
}

TEST_F(PlaylistSave, EmptyListGivesAnEmptyFileAndReplacesTheOld) {
    const std::string path = folder.write("old.lst", "old content that is longer\r\n");
    Playlist list(problems);
    ASSERT_FALSE(list.save(path));
    EXPECT_EQ(readWholeFile(path), "");
}

TEST_F(PlaylistSave, UnwritablePlacesFail) {
    Playlist list(problems);
    list.appendPath("Track1.cda");
    EXPECT_EQ(list.save(folder.file("no-such-folder/x.lst")).fault,
              ListSaveError::Fault::NotWritten);
    EXPECT_EQ(list.save(dir).fault, ListSaveError::Fault::NotWritten);
    EXPECT_EQ(list.save("").fault, ListSaveError::Fault::NotWritten);
#if !defined(_WIN32)
    // A full disc is not a saved list.
    EXPECT_EQ(list.save("/dev/full").fault, ListSaveError::Fault::NotWritten);
#endif
}

TEST_F(PlaylistSave, RoundTripKeepsNameAndFields) {
    folder.write("a.mp3", "x");
    folder.write("sub/b.mp3", "x");
    Playlist list(problems);
    list.setName("Round trip");
    list.appendPath(dir + sep + "a.mp3");
    list.appendPath("Track7.cda");
    list.appendPath(dir + sep + "sub" + sep + "b.mp3");
    list.entry(0).setTitle("A title  ");
    list.entry(0).setLPath(dir + sep + "a.txt");
    list.entry(0).setIPath("C:" + sep + "elsewhere.jpg");
    list.entry(0).fValue = 0.75f;
    list.entry(2).fValue = 1234567.0f;
    const std::string path = folder.file("round.m3u");
    ASSERT_FALSE(list.save(path));

    Playlist back(problems);
    ASSERT_EQ(back.load(path, false, false), 3);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(back.name(), "Round trip");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.entry(i).path(), list.entry(i).path());
        EXPECT_EQ(back.entry(i).title(), list.entry(i).title());
        EXPECT_EQ(back.entry(i).lPath(), list.entry(i).lPath());
        EXPECT_EQ(back.entry(i).iPath(), list.entry(i).iPath());
    }
    EXPECT_EQ(back.entry(0).fValue, 0.75f);
    EXPECT_EQ(back.entry(1).fValue, 1.0f);
    EXPECT_EQ(back.entry(2).fValue, 1234570.0f);  // six significant digits
}

TEST_F(PlaylistSave, KindAndEncodingOfTheWrittenList) {
    struct Case {
        const char* what;
        const char* readFrom;  // nullptr: a new list
        std::string content;
        const char* savedAs;
        std::string added;  // a path below the folder, appended before saving
        std::string bytes;
    };
    const std::string e = "\xC3\xA9";                      // é in UTF-8
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    const Case cases[] = {
        {"new_m3u_relative_utf8", nullptr, "", "new.m3u", "sub/caf" + e + ".mp3",
         "#n Zenlith\r\nsub/caf" + e + ".mp3\r\n"},
        {"new_pls", nullptr, "", "new.pls", "a.mp3",
         "[playlist]\r\nFile1=a.mp3\r\nNumberOfEntries=1\r\nVersion=2\r\n"},
        {"new_lst_base_dir", nullptr, "", "new.lst", "a.mp3",
         "#n Zenlith\r\n%BASE_DIR%/a.mp3\r\n\r\n"},
        {"code_page_list_stays_in_it", "old.m3u", "caf\xE9.mp3\r\n", "old.m3u", e + ".mp3",
         "#n Zenlith\r\ncaf\xE9.mp3\r\n\xE9.mp3\r\n"},
        {"code_page_list_that_cannot_spell_a_name_becomes_utf8", "old.m3u", "caf\xE9.mp3\n",
         "old.m3u", nihon + ".mp3",
         "\xEF\xBB\xBF#n Zenlith\ncaf" + e + ".mp3\n" + nihon + ".mp3\n"},
        {"m3u8_is_always_utf8", "old.m3u", "caf\xE9.mp3\r\n", "copy.m3u8", "",
         "#n Zenlith\r\ncaf" + e + ".mp3\r\n"},
        {"mark_stays", "old.m3u8", "\xEF\xBB\xBF" + nihon + ".mp3\n", "old.m3u8", "",
         "\xEF\xBB\xBF#n Zenlith\n" + nihon + ".mp3\n"},
        {"m3u_saved_as_lst_takes_the_saver_format", "old.m3u", "#EXTM3U\n#EXTINF:1,A\na.mp3\n",
         "new.lst", "", "#n Zenlith\r\n#EXTINF:1,A\r\na.mp3\r\n\r\n"},
        {"extended_m3u_name_saved_as_lst", "old.m3u", "#EXTM3U\n#PLAYLIST:Old\na.mp3\n", "new.lst",
         "", "#n Zenlith\r\na.mp3\r\n\r\n"},
        {"m3u_name_that_reads_as_a_comment_is_written_whole", nullptr, "", "new.m3u", "#1.mp3",
         "#n Zenlith\r\n" + dir + sep + "#1.mp3\r\n"},
        {"m3u_saved_as_pls_keeps_its_line_ends", "old.m3u", "#EXTM3U\n#EXTINF:1,A\na.mp3\n",
         "new.pls", "",
         "[playlist]\nFile1=a.mp3\nTitle1=A\nLength1=1\nNumberOfEntries=1\nVersion=2\n"},
    };
    for (const Case& c : cases) {
        Playlist list(problems);
        list.checkFiles = false;
        if (c.readFrom != nullptr) list.load(folder.write(c.readFrom, c.content), false, false);
        list.setName("Zenlith");
        if (!c.added.empty()) list.appendPath(dir + sep + c.added);
        const std::string path = folder.file(c.savedAs);
        ASSERT_FALSE(list.save(path)) << c.what;
        EXPECT_EQ(readWholeFile(path), c.bytes) << c.what;
        std::filesystem::remove(path);
    }
}

TEST_F(PlaylistSave, NameThatIsNotUtf8ReadsBackAsTheSameBytes) {
    // A Latin-1 file name, as a Linux folder may hold it: its bytes are no
    // UTF-8 and no code page's text of that name.
    const std::string latin1 = "caf\xE9.mp3";
    const std::string e = "\xC3\xA9";
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        const char* readFrom;  // nullptr: a new list
        std::string content;
        const char* savedAs;
        std::string bytes;                 // the list as saved
        std::vector<std::string> entries;  // read back, below the folder
    };
    const Case cases[] = {
        {"new_lst", nullptr, "", "new.lst", mark + "%BASE_DIR%/" + latin1 + "\r\n\r\n", {latin1}},
        {"new_m3u", nullptr, "", "new.m3u", mark + latin1 + "\r\n", {latin1}},
        {"new_pls",
         nullptr,
         "",
         "new.pls",
         mark + "[playlist]\r\nFile1=" + latin1 + "\r\nNumberOfEntries=1\r\nVersion=2\r\n",
         {latin1}},
        // An .m3u8 list is UTF-8 by its name: no mark needed.
        {"new_m3u8", nullptr, "", "new.m3u8", latin1 + "\r\n", {latin1}},
        {"utf8_list",
         "old.m3u",
         "caf" + e + ".mp3\n",
         "old.m3u",
         mark + "caf" + e + ".mp3\n" + latin1 + "\n",
         {"caf" + e + ".mp3", latin1}},
        // A list in the code page takes the mark and UTF-8: its own names
        // keep their characters.
        {"code_page_list",
         "old.m3u",
         "Caf\xE9.mp3\r\n",
         "old.m3u",
         mark + "Caf" + e + ".mp3\r\n" + latin1 + "\r\n",
         {"Caf" + e + ".mp3", latin1}},
        {"marked_list",
         "old.lst",
         mark + "%BASE_DIR%/a.mp3\r\n\r\n",
         "old.lst",
         mark + "%BASE_DIR%/a.mp3\r\n\r\n%BASE_DIR%/" + latin1 + "\r\n\r\n",
         {"a.mp3", latin1}},
    };
    for (const Case& c : cases) {
        Playlist list(problems);
        list.checkFiles = false;
        if (c.readFrom != nullptr) list.load(folder.write(c.readFrom, c.content), false, false);
        list.appendPath(dir + sep + latin1);
        const std::string path = folder.file(c.savedAs);
        ASSERT_FALSE(list.save(path)) << c.what;
        EXPECT_EQ(readWholeFile(path), c.bytes) << c.what;
        Playlist back(problems);
        back.checkFiles = false;
        back.load(path, false, false);
        std::vector<std::string> expected;
        for (const std::string& entry : c.entries) expected.push_back(dir + sep + entry);
        EXPECT_EQ(testing::entryPaths(back), expected) << c.what;
        std::filesystem::remove(path);
    }
}

TEST_F(PlaylistSave, TextALineCannotHoldFailsTheSaveAndLeavesTheFile) {
    const struct {
        const char* what;
        std::string path;  // below the folder
        std::string name;
        const char* reason;
    } cases[] = {
        {"newline_in_a_name", "a\nb.mp3", "", "holds a line break"},
        {"carriage_return_in_a_name", "a\rb.mp3", "", "holds a line break"},
        {"blank_at_the_end", "a.mp3 ", "", "ends in a blank"},
        {"tab_at_the_end", "a.mp3\t", "", "ends in a blank"},
        {"newline_in_the_list_name", "a.mp3", "Party\nTrack1.cda", "holds a line break"},
    };
    for (const char* savedAs : {"party.lst", "party.m3u", "party.pls"}) {
        for (const auto& c : cases) {
            // A .pls file has no line for the list's name.
            if (!c.name.empty() && std::string_view(savedAs).ends_with(".pls")) continue;
            const std::string path = folder.write(savedAs, "Track1.cda\r\n\r\n");
            Playlist list(problems);
            list.setName(c.name);
            list.appendPath(dir + sep + c.path);
            const ListSaveError error = list.save(path);
            EXPECT_EQ(error.fault, ListSaveError::Fault::TextNotHeld)
                << c.what << " in " << savedAs;
            EXPECT_NE(error.reason.find(c.reason), std::string::npos)
                << c.what << " in " << savedAs << ": " << error.reason;
            EXPECT_EQ(readWholeFile(path), "Track1.cda\r\n\r\n") << c.what;
        }
    }
}

TEST_F(PlaylistSave, ListWrittenBackReadsAsTheSameKindAndEncoding) {
    // Lists whose first line the reader passed over (a blank line, a name
    // that is cleared): written back, their first entry must not turn them
    // into a list of another kind or encoding.
    struct Case {
        const char* what;
        std::string content;
        std::string bytes;
        std::vector<std::string> entries;  // below the folder
    };
    const std::string mark = "\xEF\xBB\xBF";
    const std::string markInUtf8 = "\xC3\xAF\xC2\xBB\xC2\xBF";  // the mark's three letters
    const Case cases[] = {
        {"first_entry_named_like_the_pls_header",
         "\r\n[playlist]\r\nb.mp3\r\n",
         dir + sep + "[playlist]\r\n\r\nb.mp3\r\n\r\n",
         {"[playlist]", "b.mp3"}},
        {"code_page_list_beginning_with_the_utf8_mark",
         "#n Old\r\n" + mark + ".mp3\r\ncaf\xE9.mp3\r\n",
         mark + markInUtf8 + ".mp3\r\n\r\ncaf\xC3\xA9.mp3\r\n\r\n",
         {markInUtf8 + ".mp3", "caf\xC3\xA9.mp3"}},
        {"utf8_list_whose_first_entry_begins_with_the_mark",
         "\r\n" + mark + "#1.mp3\r\n",
         mark + mark + "#1.mp3\r\n\r\n",
         {mark + "#1.mp3"}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.write("old.lst", c.content);
        Playlist list(problems);
        list.checkFiles = false;
        list.load(path, false, false);
        list.setName("");
        ASSERT_FALSE(list.save(path)) << c.what;
        EXPECT_EQ(readWholeFile(path), c.bytes) << c.what;
        Playlist back(problems);
        back.checkFiles = false;
        back.load(path, false, false);
        std::vector<std::string> paths;
        for (int i = 0; i < back.count(); ++i) paths.push_back(back.entry(i).path());
        std::vector<std::string> expected;
        for (const std::string& entry : c.entries) expected.push_back(dir + sep + entry);
        EXPECT_EQ(paths, expected) << c.what;
    }
}

TEST_F(PlaylistSave, OldFileSurvivesAFailedSave) {
    // A folder of the list's name cannot be replaced: the save fails, the
    // reason is told and nothing is left beside it.
    const std::string path = folder.file("party.lst");
    std::filesystem::create_directory(path);
    Playlist list(problems);
    list.appendPath("Track1.cda");
    const ListSaveError error = list.save(path);
    EXPECT_EQ(error.fault, ListSaveError::Fault::NotWritten);
    EXPECT_NE(error.reason.find("party.lst"), std::string::npos) << error.reason;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PlaylistSave, SaveKilledMidWriteKeepsTheListAndLeavesNothingOpenerThanIt) {
    // A list only its owner and group may read, saved under a umask that
    // gives new files to the owner alone.
    Playlist list(problems);
    for (int i = 1; i <= 900; ++i)
        list.appendPath(dir + sep + "song " + std::to_string(i) + ".mp3");
    const std::string path = folder.file("party.lst");
    ASSERT_FALSE(list.save(path));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string before = readWholeFile(path);
    list.appendPath("Track1.cda");
    ASSERT_TRUE(testing::killedWhileSaving(4096, 077, [&] { list.save(path); }));
    EXPECT_EQ(readWholeFile(path), before);
    const auto left = testing::namesStartingWith(dir, ".party.lst.zenlith-");
    ASSERT_EQ(left.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/" + left[0]).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ASSERT_FALSE(list.save(path));
    EXPECT_TRUE(testing::namesStartingWith(dir, ".party.lst.").empty());
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_NE(readWholeFile(path).find("Track1.cda"), std::string::npos);
}

// A dialog that answers as told and remembers what it was shown.
class ScriptedSaveDialog final : public SaveFileDialog {
  public:
    // The buffer works both ways: it arrives with the proposed name and leaves with the chosen
    // one.
    SaveDialogOutcome show(WindowHandle owner, const SaveFileDialogOptions& options,
                           PathBuffer& fileName) override {
        ++shown;
        lastOwner = owner;
        title = std::string(options.title);
        defaultExtension = std::string(options.defaultExtension);
        // Filters are added to those of earlier calls, so a test that shows the dialog twice has
        // to compare them after the first time.
        for (int i = 0; i < options.filterCount; ++i) {
            filters.push_back(std::string(options.filters[i].description) + "|" +
                              std::string(options.filters[i].pattern));
        }
        // Has to be read before the answer is copied in, which overwrites the proposal.
        proposed = fileName.data();
        if (outcome == SaveDialogOutcome::Chosen) {
            // Zeroing the buffer first ends the answer and wipes the rest of a longer proposal.
            // Answers have to be shorter than the buffer, or no ending zero remains.
            std::memset(fileName.data(), 0, fileName.size());
            std::memcpy(fileName.data(), answer.data(), std::min(answer.size(), fileName.size()));
        }
        return outcome;
    }

    SaveDialogOutcome outcome = SaveDialogOutcome::Chosen;
    std::string answer;
    int shown = 0;
    WindowHandle lastOwner = nullptr;
    std::string title;
    std::string defaultExtension;
    std::vector<std::string> filters;
    std::string proposed;
};

class RecordingSettings final : public PlaylistSettingWriter {
  public:
    Result savePlaylistSetting(std::string_view path) override {
        if (result == Result::Set) written.emplace_back(path);
        return result;
    }
    Result result = Result::Set;
    std::vector<std::string> written;
};

// Each way a save ends, and what the editor's messages then tell the user.
TEST_F(PlaylistSave, SaveFlowOutcomes) {
    struct Case {
        const char* what;
        bool playlistActive;
        SaveDialogOutcome outcome;
        std::string answer;
        ListSaveOutcome result;
        const char* caption;  // nullptr: no message
        const char* text;
        MessageIcon icon;
        PlaylistSettingWriter::Result setting = PlaylistSettingWriter::Result::Set;
    };
    const Case cases[] = {
        {"saved", true, SaveDialogOutcome::Chosen, folder.file("saved.lst"), ListSaveOutcome::Saved,
         "Sucess!", "This has been set as the Zenlith playlist.", MessageIcon::None},
        // The list is written, but the setting cannot take its path: never
        // confirmed.
        {"path_too_long", true, SaveDialogOutcome::Chosen, folder.file("long.lst"),
         ListSaveOutcome::PathTooLong, "Warning",
         "The list was saved, but its path is too long to be set as the Zenlith playlist.",
         MessageIcon::Stop, PlaylistSettingWriter::Result::TooLong},
        {"setting_not_written", true, SaveDialogOutcome::Chosen, folder.file("unset.lst"),
         ListSaveOutcome::SettingNotWritten, "Warning",
         "The list was saved, but it could not be set as the Zenlith playlist: the settings "
         "could not be written.",
         MessageIcon::Stop, PlaylistSettingWriter::Result::NotWritten},
        {"not_writable", true, SaveDialogOutcome::Chosen, folder.file("none/x.lst"),
         ListSaveOutcome::NotWritten, "Warning", "Could not save list.", MessageIcon::Stop},
        {"dialog_failed", true, SaveDialogOutcome::Failed, "", ListSaveOutcome::DialogFailed,
         "Warning", "Could not save list. 2", MessageIcon::Stop},
        {"cancelled",
         true,
         SaveDialogOutcome::Cancelled,
         "",
         ListSaveOutcome::Cancelled,
         nullptr,
         "",
         {}},
        {"player_not_ready",
         false,
         SaveDialogOutcome::Chosen,
         folder.file("p.lst"),
         ListSaveOutcome::NotReady,
         nullptr,
         "",
         {}},
    };
    PlaylistEditorMessages told(messages);
    int owner = 0;
    for (const Case& c : cases) {
        ScriptedSaveDialog dialog;
        dialog.outcome = c.outcome;
        dialog.answer = c.answer;
        RecordingSettings settings;
        settings.result = c.setting;
        messages.shown.clear();
        PlaylistSaveFlow flow(dialog, settings);
        Playlist list(problems);
        list.appendPath("Track1.cda");
        const ListSaveOutcome result = flow.run(list, &owner, c.playlistActive);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(dialog.shown, c.playlistActive ? 1 : 0) << c.what;
        const bool saved = result == ListSaveOutcome::Saved;
        EXPECT_EQ(settings.written,
                  saved ? std::vector<std::string>{c.answer} : std::vector<std::string>{})
            << c.what;
        EXPECT_TRUE(messages.shown.empty()) << c.what << ": the flow itself tells nothing";
        told.listSaved(result, &owner);
        if (c.caption == nullptr) {
            EXPECT_TRUE(messages.shown.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u) << c.what;
        EXPECT_EQ(messages.shown[0].caption, c.caption) << c.what;
        EXPECT_EQ(messages.shown[0].text, c.text) << c.what;
        EXPECT_EQ(messages.shown[0].icon, c.icon) << c.what;
        EXPECT_EQ(messages.shown[0].owner, &owner) << c.what;
        if (saved || c.setting != PlaylistSettingWriter::Result::Set) {
            EXPECT_EQ(readWholeFile(c.answer), "Track1.cda\r\n\r\n") << c.what;
        }
    }
}

TEST_F(PlaylistSave, SaveFlowAsksWithItsOptionsAndProposesTheLastName) {
    ScriptedSaveDialog dialog;
    RecordingSettings settings;
    PlaylistSaveFlow flow(dialog, settings);
    Playlist list(problems);
    dialog.answer = folder.file("first.lst");
    ASSERT_EQ(flow.run(list, nullptr, true), ListSaveOutcome::Saved);
    EXPECT_EQ(dialog.title, "Save List As");
    EXPECT_EQ(dialog.defaultExtension, "LST");
    EXPECT_EQ(dialog.filters,
              (std::vector<std::string>{
                  "Playlists (.txt, .lst, .m3u, .m3u8, .pls)|*.lst;*.m3u;*.m3u8;*.pls;*.txt",
                  "All Files (*.*)|*.*"}));
    EXPECT_EQ(dialog.proposed, "");
    dialog.outcome = SaveDialogOutcome::Cancelled;
    EXPECT_EQ(flow.run(list, nullptr, true), ListSaveOutcome::Cancelled);
    EXPECT_EQ(dialog.proposed, folder.file("first.lst"));
    EXPECT_EQ(settings.written.size(), 1u);
}

}  // namespace
}  // namespace zenlith
