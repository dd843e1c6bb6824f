#pragma once

#include "player/music_player.h"
#include "playlist/playlist_editor_host.h"
#include "settings/saver_settings.h"

namespace zenlith {

// The playlist editor's requests to the music player: the playlistActive
// flag for Save List, and Load List's reload of the playlist configured at
// program start (not one saved since).
class PlayerEditorHost final : public PlaylistEditorHost {
  public:
    PlayerEditorHost(MusicPlayer& player, const PlaylistPath& playlistPath)
        : player_(player), playlistPath_(playlistPath) {}

    void setPlaylistActive() override { player_.setPlaylistActive(); }
    bool playlistActive() const override { return player_.playlistActive(); }
    void loadConfiguredPlaylist() override {
        player_.setCurrentPath(playlistPath_.data());
        player_.loadAndOpenFirst();
    }

  private:
    MusicPlayer& player_;
    const PlaylistPath& playlistPath_;
};

}  // namespace zenlith
