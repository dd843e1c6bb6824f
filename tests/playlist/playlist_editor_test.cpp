#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "platform/save_file_dialog.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist.h"
#include "playlist/playlist_editor.h"
#include "playlist/playlist_save_flow.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

using testing::entryPaths;
using testing::RecordingMessageBox;
using testing::TempFolder;

// "e<n>.mp3", built step by step (g++ 12 warns falsely on a + chain here).
std::string entryName(int n) {
    std::string name = "e";
    name += std::to_string(n);
    name += ".mp3";
    return name;
}

// Answers the save dialog at once with a preset path. An empty path stands for the user
// cancelling, so a test that saves has to set path first.
class FixedSaveDialog final : public SaveFileDialog {
  public:
    SaveDialogOutcome show(WindowHandle, const SaveFileDialogOptions&,
                           PathBuffer& fileName) override {
        // The buffer is zeroed first and the copy stops one byte short of its end, so the name is
        // terminated even when path is longer than the buffer.
        std::memset(fileName.data(), 0, fileName.size());
        std::memcpy(fileName.data(), path.data(), std::min(path.size(), fileName.size() - 1));
        return path.empty() ? SaveDialogOutcome::Cancelled : SaveDialogOutcome::Chosen;
    }
    std::string path;
};

class RecordingSettings final : public PlaylistSettingWriter {
  public:
    Result savePlaylistSetting(std::string_view path) override {
        written.emplace_back(path);
        return Result::Set;
    }
    std::vector<std::string> written;
};

// The player's side: Load List builds activePlaylist from a configured file.
class FakePlayer final : public PlaylistEditorHost {
  public:
    // Only references are kept: both lists belong to the fixture and have to outlive the player.
    FakePlayer(Playlist& loaded, ExpandedPlaylist& playOrder)
        : loaded_(loaded), active_(playOrder) {}
    void setPlaylistActive() override { active = true; }
    bool playlistActive() const override { return active; }
    void loadConfiguredPlaylist() override {
        ++loads;
        // The play order is emptied before the load. When the configured file yields no entry,
        // buildFrom is skipped and the play order stays empty instead of keeping the previous
        // list.
        active_.clear();
        if (loaded_.load(configured, false, false) > 0) active_.buildFrom(loaded_);
    }
    bool active = false;
    int loads = 0;
    std::string configured;

  private:
    Playlist& loaded_;
    ExpandedPlaylist& active_;
};

class Editor : public ::testing::Test {
  protected:
    // The editor is started here, once the members it refers to exist. At this point the working
    // list is still empty.
    Editor() { editor.start(); }

    // Rows as the list view shows them.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < editor.rowCount(); ++i) out.push_back(editor.rowText(i));
        return out;
    }
    std::vector<int> selectedRows() const {
        std::vector<int> out;
        for (int i = 0; i < editor.rowCount(); ++i) {
            if (editor.isSelected(i)) out.push_back(i);
        }
        return out;
    }
    // Together with entryButtonsDisabled this checks three buttons as a group. The two are not
    // opposites: if only some of the buttons are enabled, both return false, so a mixed state
    // fails either expectation.
    bool entryButtonsEnabled() const {
        return editor.buttonEnabled(kEditorRandomize) && editor.buttonEnabled(kEditorRemove) &&
               editor.buttonEnabled(kEditorSaveList);
    }
    bool entryButtonsDisabled() const {
        return !editor.buttonEnabled(kEditorRandomize) && !editor.buttonEnabled(kEditorRemove) &&
               !editor.buttonEnabled(kEditorSaveList);
    }
    // n CD-track-like entries named e0.mp3... without a file test.
    void fillWorking(int n) {
        for (int i = 0; i < n; ++i) working.appendPath(entryName(i));
        // The entries went into the working list behind the editor's back, so it is started again
        // to make rows for them. Nothing is cleared here; a test that fills twice empties the list
        // itself.
        editor.start();
    }
    void setBuffer(const std::string& list) {
        // Copies by size and not up to the first NUL, so a list holding several names separated by
        // NULs arrives whole.
        std::memcpy(editor.fileNameBuffer(), list.data(), list.size());
    }

    TempFolder folder;
    RecordingMessageBox messages;
    PlaylistMessages problems{messages};
    Playlist loaded{problems};
    Playlist working{problems};
    ExpandedPlaylist active{problems};
    FakePlayer player{loaded, active};
    FixedSaveDialog dialog;
    RecordingSettings settings;
    PlaylistSaveFlow saveFlow{dialog, settings};
    PlaylistEditorMessages prompts{messages};
    PlaylistEditor editor{working, active, player, saveFlow, prompts};
    std::string sep{os::kPathSeparator};
};

TEST_F(Editor, StartsEmptyWithTheEntryButtonsDisabled) {
    EXPECT_EQ(editor.rowCount(), 0);
    EXPECT_TRUE(entryButtonsDisabled());
    // These buttons do not depend on the list having entries, unlike the three checked above.
    for (const int id :
         {kEditorCdTrack, kEditorUp, kEditorDown, kEditorLoadList, kEditorOk, kEditorCancel}) {
        EXPECT_TRUE(editor.buttonEnabled(id)) << id;
    }
}

TEST_F(Editor, AddTakesOneFileUntestedOrSeveralFromAFolder) {
    // A lone path is the file itself. It is added without a test, which is why a file in /nowhere
    // raises no message.
    setBuffer(testing::fileNameList({"/nowhere/one.mp3"}));
    editor.add();
    EXPECT_EQ(rows(), std::vector<std::string>{"1. one.mp3"});
    EXPECT_TRUE(entryButtonsEnabled());

    for (const char* name : {"c.mp3", "a.mp3", "b.mp3"}) folder.write(name, "x");
    const std::string dir = folder.path().string();
    // With several strings the first is the folder and the others are names inside it. They are
    // given out of alphabetical order to show that the editor keeps the order it receives.
    setBuffer(testing::fileNameList({dir, "c.mp3", "a.mp3", "b.mp3"}));
    editor.add();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. one.mp3", "2. c.mp3", "3. a.mp3", "4. b.mp3"}));
    EXPECT_EQ(working.entry(1).path(), dir + sep + "c.mp3");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(editor.closeRequested());
}

TEST_F(Editor, CdTrackIsInsertedAtTheFirstSelectedRow) {
    // The track number follows the row: in the empty list the entry goes to index 0 and is Track1,
    // and below, with rows 2 and 4 selected, it goes to index 2 and is Track3.
    editor.insertCdTrack();
    EXPECT_EQ(rows(), std::vector<std::string>{"1. Track1.cda"});
    working.clear();
    fillWorking(5);
    editor.setSelected(2, true);
    editor.setSelected(4, true);
    editor.insertCdTrack();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. e0.mp3", "2. e1.mp3", "3. Track3.cda",
                                                "4. e2.mp3", "5. e3.mp3", "6. e4.mp3"}));
    EXPECT_TRUE(selectedRows().empty());  // the rows from the new one on are new

    working.clear();
    // 1023 entries fill the list to its limit, so the insertion has to leave the count as it was.
    fillWorking(1023);
    editor.insertCdTrack();
    EXPECT_EQ(editor.rowCount(), 1023);
}

// A move gathers scattered rows into one block. Up with 2 and 4 selected puts the block one row
// above its first member: 2 and 4 land on rows 1 and 2, and row 1 slides below them. Down puts the
// block's end one row below its last member: 4 goes to row 5 and 2 to row 4. A block already at
// the edge stays put.
TEST_F(Editor, UpAndDownMoveTheSelectedBlock) {
    struct Case {
        const char* what;
        int id;
        std::vector<int> selected;
        // Numbers of the e<n>.mp3 entries from top to bottom after the move.
        std::vector<int> order;
        std::vector<int> selectedAfter;
        int focused;  // -1: the block did not move, the focus stays
        int visible;
    };
    // In this order, so that a move that does nothing follows one that did.
    const Case cases[] = {
        {"up_scattered", kEditorUp, {2, 4}, {0, 2, 4, 1, 3, 5}, {1, 2}, 2, 3},
        {"up_first", kEditorUp, {0, 1}, {0, 1, 2, 3, 4, 5}, {0, 1}, -1, 1},
        {"down_scattered", kEditorDown, {2, 4}, {0, 1, 3, 5, 2, 4}, {4, 5}, 5, 5},
        {"down_last", kEditorDown, {5}, {0, 1, 2, 3, 4, 5}, {5}, -1, 5},
    };
    for (const Case& c : cases) {
        working.clear();
        fillWorking(6);
        editor.selectOnly(c.selected);
        editor.runCommand(c.id);
        std::vector<std::string> expected;
        for (const int n : c.order) expected.push_back(entryName(n));
        EXPECT_EQ(entryPaths(working), expected) << c.what;
        EXPECT_EQ(editor.rowText(0).substr(0, 3), "1. ") << c.what;
        // Row texts carry their position, so the rows touched by a move need new numbers as well
        // as new names.
        EXPECT_EQ(editor.rowText(1), "2. " + expected[1]) << c.what;
        EXPECT_EQ(selectedRows(), c.selectedAfter) << c.what;
        EXPECT_EQ(editor.focusedRow(), c.focused) << c.what;
        EXPECT_EQ(editor.visibleRow(), c.visible) << c.what;
        EXPECT_TRUE(editor.listHasFocus()) << c.what;
    }
}

TEST_F(Editor, NothingSelectedMovesAndRemovesNothing) {
    fillWorking(3);
    // A move that did something first: its focus must not carry over.
    editor.selectOnly({2});
    editor.runCommand(kEditorUp);
    ASSERT_TRUE(editor.listHasFocus());
    // The selection is emptied without starting the editor again, so only the commands themselves
    // can reset the focus left by the move above.
    editor.selectOnly({});
    for (const int id : {kEditorUp, kEditorDown}) {
        editor.runCommand(id);
        EXPECT_FALSE(editor.listHasFocus()) << id;
        EXPECT_EQ(editor.focusedRow(), -1) << id;
        EXPECT_EQ(editor.visibleRow(), -1) << id;
    }
    editor.runCommand(kEditorRemove);
    // This is the order left by the first move, which took e2 from row 2 to row 1. The later
    // commands changed nothing.
    EXPECT_EQ(entryPaths(working), (std::vector<std::string>{"e0.mp3", "e2.mp3", "e1.mp3"}));
    EXPECT_EQ(editor.rowCount(), 3);
}

TEST_F(Editor, RemoveDeletesTheSelectedEntriesAndRenumbers) {
    fillWorking(5);
    // Both indexes mean rows before the removal. Deleting row 1 shifts the rest up, so a plain
    // second delete at index 3 would take e4 instead of e3.
    editor.selectOnly({1, 3});
    editor.listKey(kKeyDelete);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. e0.mp3", "2. e2.mp3", "3. e4.mp3"}));
    editor.selectOnly({0, 1, 2});
    editor.listKey(kKeyBackspace);
    EXPECT_EQ(editor.rowCount(), 0);
    EXPECT_TRUE(entryButtonsDisabled());
}

TEST_F(Editor, DropInsertsBeforeTheRowDroppedOn) {
    fillWorking(3);
    const std::string a = folder.write("a.mp3", "x");
    const std::string b = folder.write("b.mp3", "x");
    // Longer than any path of the system: left out without a question.
    const std::string tooLong = folder.path().string() + sep +
                                std::string(PlaylistEditor::kMaxDroppedPathLength, 'z') + ".mp3";
    // Discards the change recorded while filling, so that the value read after the drop comes from
    // the drop alone.
    editor.takeFirstChangedRow();
    editor.drop({a, tooLong, b}, 1);
    // The accepted files keep their own order and go in from row 1 on, pushing e1 from row 1 to
    // row 3.
    EXPECT_EQ(entryPaths(working), (std::vector<std::string>{"e0.mp3", a, b, "e1.mp3", "e2.mp3"}));
    EXPECT_EQ(editor.takeFirstChangedRow(), 1);
    EXPECT_EQ(editor.rowText(4), "5. e2.mp3");

    // Missing files ask; the end of the list when no row is near.
    messages.answer = MessageResult::Yes;
    // The missing file is left out even though the answer is Yes: five entries plus the existing
    // file make six, and that file is the last one.
    editor.drop({folder.file("gone.mp3"), a}, -1);
    EXPECT_EQ(working.count(), 6);
    EXPECT_EQ(working.entry(5).path(), a);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Warning");
}

TEST_F(Editor, DeleteAllAsksFirst) {
    // An empty list has nothing to confirm, so the key raises no question.
    editor.listKey('C');
    EXPECT_TRUE(messages.shown.empty());

    fillWorking(2);
    messages.answer = MessageResult::No;
    editor.listKey('C');
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Are you sure you want to delete all list items?");
    EXPECT_EQ(messages.shown[0].caption, "Confirm keyboard event");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(editor.rowCount(), 2);

    messages.answer = MessageResult::Yes;
    editor.listKey('C');
    EXPECT_EQ(working.count(), 0);
    EXPECT_EQ(editor.rowCount(), 0);
    EXPECT_TRUE(entryButtonsDisabled());
}

TEST_F(Editor, RandomizeRemakesEveryRow) {
    fillWorking(50);
    editor.selectOnly({3});
    editor.takeFirstChangedRow();
    editor.listKey('N');
    // The order is random, so the test cannot expect a particular one. It checks that rows are
    // remade from the top, that the old selection is gone, and that each row matches the working
    // list's own text.
    EXPECT_EQ(editor.takeFirstChangedRow(), 0);
    EXPECT_TRUE(selectedRows().empty());
    for (int i = 0; i < 50; ++i) {
        std::string text;
        working.itemText(text, i, true);
        EXPECT_EQ(editor.rowText(i), text);
    }
}

TEST_F(Editor, SaveListNamesTheListAndMakesItTheConfiguredOne) {
    fillWorking(1);
    dialog.path = folder.file("mine.lst");
    editor.setPanelWindow(&dialog);
    EXPECT_EQ(editor.saveList(), ListSaveOutcome::Saved);
    EXPECT_TRUE(player.active);
    EXPECT_EQ(working.name(), "Zenlith");
    EXPECT_EQ(settings.written, std::vector<std::string>{dialog.path});
    EXPECT_EQ(testing::readWholeFile(dialog.path), "#n Zenlith\r\ne0.mp3\r\n\r\n");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Sucess!");
    EXPECT_EQ(messages.shown[0].owner, &dialog) << "owned by the panel";

    // OK drops the name and builds the play order; a later save names it again.
    editor.runCommand(kEditorOk);
    EXPECT_TRUE(editor.closeRequested());
    EXPECT_FALSE(working.hasName());
    EXPECT_EQ(entryPaths(active), entryPaths(working));
    ASSERT_NE(active.source(), nullptr);
    editor.runCommand(kEditorSaveList);
    EXPECT_EQ(working.name(), "Zenlith");
}

TEST_F(Editor, LoadListCopiesTheConfiguredListBack) {
    folder.write("inner.m3u", "Track9.cda\n");
    player.configured = folder.write("conf.lst", "#n Conf\nTrack1.cda\n%BASE_DIR%/inner.m3u\n");
    fillWorking(4);
    editor.listKey('T');
    EXPECT_EQ(player.loads, 1);
    // The nested list comes back as a single row and not as its tracks, so the copy reflects the
    // list as loaded and not the expanded play order.
    EXPECT_EQ(entryPaths(working),
              (std::vector<std::string>{"Track1.cda", folder.file("inner.m3u")}));
    EXPECT_EQ(working.name(), "Conf");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. Track1.cda", "2. inner.m3u"}));

    player.configured = folder.file("missing.lst");
    editor.runCommand(kEditorLoadList);
    // A failed load does not leave the two earlier entries in place: the working list ends up
    // empty like the player's.
    EXPECT_EQ(working.count(), 0);
    EXPECT_EQ(editor.rowCount(), 0);
    EXPECT_TRUE(entryButtonsDisabled());
}

TEST_F(Editor, CancelKeepsTheWorkingListAndThePlayOrder) {
    fillWorking(2);
    editor.runCommand(kEditorCancel);
    EXPECT_TRUE(editor.closeRequested());
    // Cancel undoes nothing in the working list; it only closes without building a play order.
    EXPECT_EQ(working.count(), 2);
    EXPECT_EQ(active.count(), 0);
    // The return value tells whether the id is known. An unknown id gives false, while the
    // properties command gives true without changing an entry by itself.
    EXPECT_FALSE(editor.runCommand(999));
    EXPECT_TRUE(editor.runCommand(kEditorProperties));
    EXPECT_EQ(working.entry(0).path(), "e0.mp3");
}

TEST_F(Editor, EntryPropertiesStoreTheTextsAndKeepThePathWhenEmpty) {
    fillWorking(3);
    editor.selectOnly({0, 2});
    editor.takeFirstChangedRow();
    ASSERT_NE(editor.rowEntry(2), nullptr);
    EXPECT_EQ(editor.rowEntry(2)->path(), "e2.mp3");
    // Rows outside the list give a null pointer, on either side, so callers can test the result
    // instead of the index.
    EXPECT_EQ(editor.rowEntry(3), nullptr);
    EXPECT_EQ(editor.rowEntry(-1), nullptr);

    editor.setEntryProperties(2, "new.mp3", "Title", "l.lst", "i.lst");
    EXPECT_EQ(working.entry(2).path(), "new.mp3");
    EXPECT_EQ(working.entry(2).title(), "Title");
    EXPECT_EQ(working.entry(2).lPath(), "l.lst");
    EXPECT_EQ(working.entry(2).iPath(), "i.lst");
    EXPECT_EQ(editor.rowText(2), "3. new.mp3");
    EXPECT_EQ(editor.takeFirstChangedRow(), 2);
    // The walk over the selected rows goes on: no selection is lost.
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2}));

    // An empty path keeps the old one, since an entry needs a path, but an empty title is taken as
    // no title.
    editor.setEntryProperties(0, "", "", "", "");
    EXPECT_EQ(working.entry(0).path(), "e0.mp3");
    EXPECT_FALSE(working.entry(0).hasTitle());
    EXPECT_EQ(editor.rowText(0), "1. e0.mp3");
    // Row 5 does not exist in a list of three, so the call is ignored and adds no entry.
    editor.setEntryProperties(5, "x.mp3", "", "", "");
    EXPECT_EQ(working.count(), 3);
}

}  // namespace
}  // namespace zenlith
