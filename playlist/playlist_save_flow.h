#pragma once

#include "platform/message_box.h"
#include "platform/save_file_dialog.h"
#include "playlist/playlist.h"
#include "playlist/playlist_setting_writer.h"

namespace zenlith {

// "Save List As": asks for a file name, writes the list there and makes it
// the configured playlist. The chosen name is kept for the next time.
class PlaylistSaveFlow {
  public:
    PlaylistSaveFlow(SaveFileDialog& dialog, MessageBoxService& messages,
                     PlaylistSettingWriter& settings)
        : dialog_(dialog), messages_(messages), settings_(settings) {}

    // Runs only while the player's playlistActive flag is set; true when the
    // list was written and recorded.
    bool run(Playlist& list, WindowHandle owner, bool playlistActive);

  private:
    SaveFileDialog& dialog_;
    MessageBoxService& messages_;
    PlaylistSettingWriter& settings_;
    SaveFileDialog::PathBuffer fileName_{};
};

}  // namespace zenlith
