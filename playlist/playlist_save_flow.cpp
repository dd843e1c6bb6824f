#include "playlist/playlist_save_flow.h"

#include <string>

namespace zenlith {

namespace {

constexpr FileTypeFilter kListFilters[] = {
    {"Playlists (.txt, .lst, .m3u, .m3u8, .pls)", "*.lst;*.m3u;*.m3u8;*.pls;*.txt"},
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
    const SaveDialogOutcome outcome = dialog_.show(owner, options, fileName_);
    fileName_.back() = '\0';
    if (outcome == SaveDialogOutcome::Failed) {
        messages_.show(owner, "Could not save list. 2", "Warning", MessageButtons::Ok,
                       MessageIcon::Stop);
        return false;
    }
    if (outcome != SaveDialogOutcome::Chosen || fileName_[0] == '\0') return false;
    const std::string path(fileName_.data());
    if (!list.save(path)) {
        messages_.show(owner, "Could not save list.", "Warning", MessageButtons::Ok,
                       MessageIcon::Stop);
        return false;
    }
    // Confirmed only once the setting holds the path.
    switch (settings_.savePlaylistSetting(path)) {
        case PlaylistSettingWriter::Result::Set:
            messages_.show(owner, "This has been set as the Zenlith playlist.", "Sucess!",
                           MessageButtons::Ok, MessageIcon::None);
            return true;
        case PlaylistSettingWriter::Result::TooLong:
            messages_.show(owner,
                           "The list was saved, but its path is too long to be set as the "
                           "Zenlith playlist.",
                           "Warning", MessageButtons::Ok, MessageIcon::Stop);
            return false;
        case PlaylistSettingWriter::Result::NotWritten:
            break;
    }
    messages_.show(owner,
                   "The list was saved, but it could not be set as the Zenlith playlist: the "
                   "settings could not be written.",
                   "Warning", MessageButtons::Ok, MessageIcon::Stop);
    return false;
}

}  // namespace zenlith
