#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_style.h"
#include "platform/window_handle.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist.h"
#include "playlist/playlist_editor_host.h"
#include "playlist/playlist_editor_prompts.h"
#include "playlist/playlist_save_flow.h"

namespace zenlith {

// The panel's command and button identifiers.
enum EditorControl : int {
    kEditorSaveList = 101,
    kEditorRemove = 102,
    kEditorOk = 103,
    kEditorCancel = 104,
    kEditorRandomize = 105,
    kEditorProperties = 109,
    kEditorCdTrack = 120,
    kEditorDown = 127,
    kEditorUp = 128,
    kEditorLoadList = 129,
};

// Keys of the list view the editor acts on, as virtual-key codes.
enum EditorKey : int {
    kKeyBackspace = 0x08,
    kKeySpace = 0x20,
    kKeyInsert = 0x2D,
    kKeyDelete = 0x2E,
};

// The playlist editor without its widgets: each command changes the working
// list, the rows, their selection and the buttons; a view (the Windows
// panel, the command-line tool, a test) shows this state and reports the
// user's selection back. Rows from takeFirstChangedRow() on were made anew
// by the commands since it was last called; rows before it are as they were.
// What the user is asked or told goes to its PlaylistEditorPrompts.
class PlaylistEditor {
  public:
    static constexpr std::size_t kFileNameBufferSize = 16384;
    // Dropped paths longer than the system's paths can be are left out.
    static constexpr std::size_t kMaxDroppedPathLength = os::kMaxPathLength;

    PlaylistEditor(Playlist& working, ExpandedPlaylist& active, PlaylistEditorHost& host,
                   PlaylistSaveFlow& saveFlow, PlaylistEditorPrompts& prompts);

    void setPanelWindow(WindowHandle panel) { panel_ = panel; }

    // Rows for the whole working list, buttons to match.
    void start();
    // The open dialog's Add: the file-name buffer holds one full path or a
    // folder and names.
    void add();
    // Files dropped on the row nearest the drop point; -1 for none (the end).
    void drop(const std::vector<std::string>& paths, int row);
    // A command of the panel; false for an identifier it does not know.
    bool runCommand(int id);
    // A key pressed in the list view (a virtual-key code or capital letter).
    void listKey(int key);

    void randomize();
    void insertCdTrack();
    void removeSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    ListSaveOutcome saveList();
    void loadList();
    void ok();
    void cancel();
    void deleteAll();

    // The entry a row shows, for the entry-properties dialog; null for a
    // row outside the list.
    const PlaylistEntry* rowEntry(int row) const;
    // The entry-properties dialog's OK: the four texts into the row's entry,
    // whose row is remade. An empty path keeps the entry's path, so that no
    // entry is left without one.
    void setEntryProperties(int row, std::string_view path, std::string_view title,
                            std::string_view lPath, std::string_view iPath);

    char* fileNameBuffer() { return fileNames_.data(); }

    int rowCount() const { return static_cast<int>(rows_.size()); }
    const std::string& rowText(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    bool isSelected(int row) const { return selected_[static_cast<std::size_t>(row)] != 0; }
    void setSelected(int row, bool selected);
    void selectOnly(const std::vector<int>& rows);
    // What the last Up or Down asks of the view: the row to focus (-1 when
    // no block moved), the row to scroll into view (-1 for none) and whether
    // the list takes the keyboard focus (not when nothing was selected).
    int focusedRow() const { return focusedRow_; }
    int visibleRow() const { return visibleRow_; }
    bool listHasFocus() const { return listHasFocus_; }
    bool buttonEnabled(int id) const;
    bool closeRequested() const { return closeRequested_; }
    // The first row remade since the last call; rowCount() when none was.
    int takeFirstChangedRow();

  private:
    void refreshFrom(int row);
    void clearMoveFocus();
    int markSelected(bool moveMark, int& last);

    Playlist& working_;
    ExpandedPlaylist& active_;
    PlaylistEditorHost& host_;
    PlaylistSaveFlow& saveFlow_;
    PlaylistEditorPrompts& prompts_;
    WindowHandle panel_ = nullptr;

    std::vector<std::string> rows_;
    std::vector<char> selected_;
    int focusedRow_ = -1;
    int visibleRow_ = -1;
    bool listHasFocus_ = false;
    bool entriesButtonsEnabled_ = false;  // Randomize, Remove and Save List
    bool closeRequested_ = false;
    int firstChangedRow_ = 0;
    std::array<char, kFileNameBufferSize> fileNames_{};
};

}  // namespace zenlith
