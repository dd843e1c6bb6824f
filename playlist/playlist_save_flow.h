#pragma once

#include "platform/save_file_dialog.h"
#include "platform/window_handle.h"
#include "playlist/playlist.h"
#include "playlist/playlist_setting_writer.h"

namespace zenlith {

// How a "Save List As" ended.
enum class ListSaveOutcome {
    Saved,              // written, and set as the configured playlist
    NotReady,           // the player's playlistActive flag was not set: nothing was asked
    Cancelled,          // the dialog was closed without a name
    DialogFailed,       // the dialog itself failed
    NotWritten,         // the list file could not be written
    PathTooLong,        // written, but its path is longer than the setting takes
    SettingNotWritten,  // written, but the settings could not be written
};

// "Save List As": asks for a file name, writes the list there and makes it
// the configured playlist. The chosen name is kept for the next time. It
// tells the user nothing: its caller says what the outcome means.
class PlaylistSaveFlow {
  public:
    PlaylistSaveFlow(SaveFileDialog& dialog, PlaylistSettingWriter& settings)
        : dialog_(dialog), settings_(settings) {}

    // Runs only while the player's playlistActive flag is set; owner owns
    // the dialog.
    ListSaveOutcome run(Playlist& list, WindowHandle owner, bool playlistActive);

  private:
    SaveFileDialog& dialog_;
    PlaylistSettingWriter& settings_;
    SaveFileDialog::PathBuffer fileName_{};
};

}  // namespace zenlith
