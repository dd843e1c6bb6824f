#include "playlist/playlist_editor.h"

#include <algorithm>
#include <cstring>

#include "playlist/file_names.h"

namespace zenlith {

PlaylistEditor::PlaylistEditor(Playlist& working, ExpandedPlaylist& active,
                               PlaylistEditorHost& host, PlaylistSaveFlow& saveFlow,
                               PlaylistEditorPrompts& prompts)
    : working_(working), active_(active), host_(host), saveFlow_(saveFlow), prompts_(prompts) {
    rows_.reserve(Playlist::kSlotCount);
    selected_.reserve(Playlist::kSlotCount);
}

// Row must not be greater than the index of the first changed entry, since rows before it keep
// their old text and selection. After an insert at 7 into 10 entries, rows 0 to 6 stay and rows 7
// to 10 are made anew, unselected.
void PlaylistEditor::refreshFrom(int row) {
    row = std::clamp(row, 0, rowCount());
    rows_.resize(static_cast<std::size_t>(row));
    selected_.resize(static_cast<std::size_t>(row));
    for (int i = row; i < working_.count(); ++i) {
        std::string text;
        working_.itemText(text, i, true);
        rows_.push_back(std::move(text));
        selected_.push_back(0);
    }
    // A focus on a remade row no longer means the same entry, so callers that want a focus set it
    // after the refresh.
    if (focusedRow_ >= row) focusedRow_ = -1;
    entriesButtonsEnabled_ = working_.count() > 0;
    // The lowest row wins until the view fetches it: refreshes from 6 and then from 2 leave 2.
    firstChangedRow_ = std::min(firstChangedRow_, row);
}

// Resetting to rowCount() stands for "nothing changed"; rows appended later start at exactly that
// index, so the next minimum still covers them.
int PlaylistEditor::takeFirstChangedRow() {
    const int row = std::min(firstChangedRow_, rowCount());
    firstChangedRow_ = rowCount();
    return row;
}

bool PlaylistEditor::buttonEnabled(int id) const {
    switch (id) {
        case kEditorRandomize:
        case kEditorRemove:
        case kEditorSaveList:
            return entriesButtonsEnabled_;
        default:
            return true;
    }
}

// Rows outside the list are ignored, so callers may pass computed ranges or a view's stale rows.
void PlaylistEditor::setSelected(int row, bool selected) {
    if (row >= 0 && row < rowCount()) selected_[static_cast<std::size_t>(row)] = selected ? 1 : 0;
}

void PlaylistEditor::selectOnly(const std::vector<int>& rows) {
    std::fill(selected_.begin(), selected_.end(), 0);
    for (const int row : rows) setSelected(row, true);
}

const PlaylistEntry* PlaylistEditor::rowEntry(int row) const {
    if (row < 0 || row >= rowCount() || row >= working_.count()) return nullptr;
    return &working_.entry(row);
}

void PlaylistEditor::setEntryProperties(int row, std::string_view path, std::string_view title,
                                        std::string_view lPath, std::string_view iPath) {
    // Checks the row against both the texts and the entries, because both are indexed below.
    if (rowEntry(row) == nullptr) return;
    PlaylistEntry& entry = working_.entry(row);
    if (!path.empty()) entry.setPath(path);
    entry.setTitle(title);
    entry.setLPath(lPath);
    entry.setIPath(iPath);
    // Only this row's text changes; the selection of every row stays.
    working_.itemText(rows_[static_cast<std::size_t>(row)], row, true);
    firstChangedRow_ = std::min(firstChangedRow_, row);
}

void PlaylistEditor::start() {
    rows_.clear();
    selected_.clear();
    focusedRow_ = -1;
    closeRequested_ = false;
    firstChangedRow_ = 0;
    refreshFrom(0);
}

// Marks the entries of the selected rows; returns the first selected row
// (-1 for none) and the last in last.
int PlaylistEditor::markSelected(bool moveMark, int& last) {
    int first = -1;
    last = -1;
    for (int row = 0; row < rowCount() && row < working_.count(); ++row) {
        if (!isSelected(row)) continue;
        // Marks are only set here, never cleared, and the rows' own selection flags stay as they
        // are.
        PlaylistEntry& entry = working_.entry(row);
        (moveMark ? entry.moveMark : entry.removeMark) = true;
        if (first < 0) first = row;
        last = row;
    }
    return first;
}

void PlaylistEditor::add() {
    // Two closing zeros end a list of names as well as a single path, even if the dialog filled
    // the whole buffer.
    fileNames_.back() = '\0';  // the list always ends inside the buffer
    fileNames_[fileNames_.size() - 2] = '\0';
    // New entries go to the end, so the old count is the first row to remake.
    const int before = working_.count();
    if (hasSecondName(fileNames_.data())) {
        working_.addFiles(fileNames_.data(), true, true, -1);
    } else {
        working_.appendPath(fileNames_.data());
    }
    refreshFrom(before);
}

// Packs the paths into the buffer the open dialog also uses, each ended by a zero and the whole by
// one more, the form addFiles reads. This overwrites any earlier names there.
void PlaylistEditor::drop(const std::vector<std::string>& paths, int row) {
    std::size_t used = 0;
    for (const std::string& path : paths) {
        if (path.empty() || path.size() > kMaxDroppedPathLength) continue;
        // The 2 covers the path's own zero and the closing one: with 16282 bytes used, a path of
        // 100 just fits, its zero at 16382 and the last at 16383. A path that does not fit is
        // skipped, and a shorter one after it may still go in.
        if (used + path.size() + 2 > fileNames_.size()) continue;
        std::memcpy(fileNames_.data() + used, path.data(), path.size());
        used += path.size();
        fileNames_[used++] = '\0';
    }
    fileNames_[used] = '\0';
    const int index = (row < 0 || row >= working_.count()) ? working_.count() : row;
    working_.addFiles(fileNames_.data(), false, true, index);
    refreshFrom(index);
}

// The result says only that the identifier is known, not that the command succeeded: a save the
// user cancels still gives true.
bool PlaylistEditor::runCommand(int id) {
    switch (id) {
        case kEditorRandomize:
            randomize();
            return true;
        case kEditorCdTrack:
            insertCdTrack();
            return true;
        case kEditorRemove:
            removeSelected();
            return true;
        case kEditorSaveList:
            saveList();
            return true;
        case kEditorLoadList:
            loadList();
            return true;
        case kEditorUp:
            moveSelectedUp();
            return true;
        case kEditorDown:
            moveSelectedDown();
            return true;
        case kEditorOk:
            ok();
            return true;
        case kEditorCancel:
            cancel();
            return true;
        // The view runs the entry-properties dialog (setEntryProperties).
        case kEditorProperties:
            return true;
        default:
            return false;
    }
}

// Virtual-key codes of letters equal their ASCII capitals, so letters and special keys can share
// one switch.
void PlaylistEditor::listKey(int key) {
    switch (key) {
        case 'N':
            randomize();
            break;
        case kKeyInsert:
        case 'I':
            insertCdTrack();
            break;
        case kKeyBackspace:
        case kKeyDelete:
            removeSelected();
            break;
        case kKeySpace:
        case 'T':
            loadList();
            break;
        case 'C':
            deleteAll();
            break;
        case 'P':
            runCommand(kEditorProperties);
            break;
        default:
            break;
    }
}

void PlaylistEditor::randomize() {
    working_.shuffle();
    refreshFrom(0);
}

// Inserts at the first selected row, or at the end without a selection, and numbers the track by
// that position: row 4 gives "Track5.cda". The refresh drops the selection, so a second insert
// without a new one goes to the end.
void PlaylistEditor::insertCdTrack() {
    int index = rowCount();
    for (int row = 0; row < rowCount(); ++row) {
        if (isSelected(row)) {
            index = row;
            break;
        }
    }
    working_.insertPath("Track" + std::to_string(index + 1) + ".cda", index);
    refreshFrom(index);
}

void PlaylistEditor::removeSelected() {
    int last = -1;
    const int first = markSelected(false, last);
    if (first < 0) return;
    working_.removeMarked();
    refreshFrom(first);
}

// A move that does nothing must not leave the view the focus and the scroll
// target of an earlier one.
void PlaylistEditor::clearMoveFocus() {
    focusedRow_ = -1;
    visibleRow_ = -1;
    listHasFocus_ = false;
}

void PlaylistEditor::moveSelectedUp() {
    clearMoveFocus();
    int last = -1;
    const int first = markSelected(true, last);
    if (first < 0) return;
    const int marked = static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
    if (working_.moveMarkedUp()) {
        refreshFrom(first - 1);
        // The moved entries are taken to be one block starting a row higher: with rows 3 to 5
        // selected, first is 3 and marked is 3, so rows 2 to 4 are selected again and row 4 gets
        // the focus.
        for (int row = first - 1; row <= first + marked - 2; ++row) setSelected(row, true);
        focusedRow_ = first + marked - 2;
    }
    visibleRow_ = std::min(first + marked - 1, rowCount() - 1);
    listHasFocus_ = true;
}

void PlaylistEditor::moveSelectedDown() {
    clearMoveFocus();
    int last = -1;
    const int first = markSelected(true, last);
    if (first < 0) return;
    const int marked = static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
    if (working_.moveMarkedDown()) {
        refreshFrom(first);
        // Counts back from the block's new last row: with rows 2 to 4 selected, last is 4 and
        // marked is 3, so rows 3 to 5 are selected and row 5 gets the focus.
        for (int row = last - marked + 2; row <= last + 1; ++row) setSelected(row, true);
        focusedRow_ = last + 1;
    }
    visibleRow_ = std::min(last + 1, rowCount() - 1);
    listHasFocus_ = true;
}

ListSaveOutcome PlaylistEditor::saveList() {
    working_.setName("Zenlith");
    host_.setPlaylistActive();
    const ListSaveOutcome outcome = saveFlow_.run(working_, panel_, host_.playlistActive());
    prompts_.listSaved(outcome, panel_);
    return outcome;
}

void PlaylistEditor::loadList() {
    working_.clear();
    refreshFrom(0);
    host_.loadConfiguredPlaylist();
    // Without a source list the working list stays empty, as cleared above.
    if (active_.source() != nullptr) working_ = *active_.source();
    refreshFrom(0);
}

void PlaylistEditor::ok() {
    // The panel has no list-name field, so the name is always none here.
    working_.setName("");
    active_.buildFrom(working_);
    closeRequested_ = true;
}

// Edits stay in the working list; they are just not built into the active one.
void PlaylistEditor::cancel() {
    closeRequested_ = true;
}

void PlaylistEditor::deleteAll() {
    if (working_.count() == 0 || !prompts_.confirmDeleteAll()) return;
    for (int i = 0; i < working_.count(); ++i) working_.entry(i).removeMark = true;
    working_.removeMarked();
    refreshFrom(0);
}

}  // namespace zenlith
