#include "playlist/playlist_save_flow.h"

#include <string>

namespace zenlith {

namespace {

constexpr FileTypeFilter kListFilters[] = {
    {"Playlists (.txt, .lst, .m3u, .m3u8, .pls)", "*.lst;*.m3u;*.m3u8;*.pls;*.txt"},
    {"All Files (*.*)", "*.*"},
};

}  // namespace

ListSaveOutcome PlaylistSaveFlow::run(Playlist& list, WindowHandle owner, bool playlistActive) {
    if (!playlistActive) return ListSaveOutcome::NotReady;
    SaveFileDialogOptions options;
    options.title = "Save List As";
    options.filters = kListFilters;
    options.filterCount = static_cast<int>(std::size(kListFilters));
    options.selectedFilter = 1;
    options.defaultExtension = "LST";
    options.confirmOverwrite = true;
    fileName_.back() = '\0';  // whatever the dialog did, the name stays a text
    const SaveDialogOutcome outcome = dialog_.show(owner, options, fileName_);
    fileName_.back() = '\0';
    if (outcome == SaveDialogOutcome::Failed) return ListSaveOutcome::DialogFailed;
    if (outcome != SaveDialogOutcome::Chosen || fileName_[0] == '\0') {
        return ListSaveOutcome::Cancelled;
    }
    const std::string path(fileName_.data());
    if (list.save(path)) return ListSaveOutcome::NotWritten;
    // Saved only once the setting holds the path.
    switch (settings_.savePlaylistSetting(path)) {
        case PlaylistSettingWriter::Result::Set:
            return ListSaveOutcome::Saved;
        case PlaylistSettingWriter::Result::TooLong:
            return ListSaveOutcome::PathTooLong;
        case PlaylistSettingWriter::Result::NotWritten:
            break;
    }
    return ListSaveOutcome::SettingNotWritten;
}

}  // namespace zenlith
