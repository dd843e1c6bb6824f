/*
 * Asks for a file name, saves the list there and then records the path as the playlist setting.
 * Each step runs only if the one before succeeded, and the result is true only when all of them
 * were reached.
 */
#include "playlist/playlist_save_flow.h"

#include <string>

namespace zenlith {

namespace {

constexpr FileTypeFilter kListFilters[] = {
    {"Playlists (.txt, .lst, .m3u)", "*.lst;*.m3u;*.txt"},
    {"All Files (*.*)", "*.*"},
};

}  // namespace

bool PlaylistSaveFlow::run(Playlist& list, WindowHandle owner, bool playlistActive) {
    if (!playlistActive) return false;
    SaveFileDialogOptions options;
    options.title = "Save List As";
    options.filters = kListFilters;
    options.filterCount = static_cast<int>(std::size(kListFilters));
    options.selectedFilter = 1;
    options.defaultExtension = "LST";
    options.confirmOverwrite = true;
    fileName_.back() = '\0';  // whatever the dialog did, the name stays a text
    // The name buffer is a member, so the dialog is handed whatever an earlier run left in it.
    const SaveDialogOutcome outcome = dialog_.show(owner, options, fileName_);
    fileName_.back() = '\0';
    if (outcome == SaveDialogOutcome::Failed) {
        messages_.show(owner, "Could not save list. 2", "Warning", MessageButtons::Ok,
                       MessageIcon::Stop);
        return false;
    }
    // A dialog closed without a choice ends quietly; only failures raise a message.
    if (outcome != SaveDialogOutcome::Chosen || fileName_[0] == '\0') return false;
    const std::string path(fileName_.data());
    if (!list.save(path)) {
        messages_.show(owner, "Could not save list.", "Warning", MessageButtons::Ok,
                       MessageIcon::Stop);
        return false;
    }
    // Comes after the save, so a failed one leaves the setting as it was.
    settings_.savePlaylistSetting(path);
    messages_.show(owner, "This has been set as the Zenlith playlist.", "Sucess!",
                   MessageButtons::Ok, MessageIcon::None);
    return true;
}

}  // namespace zenlith
