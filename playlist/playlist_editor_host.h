#pragma once

namespace zenlith {

// What the playlist editor asks of the music player.
class PlaylistEditorHost {
  public:
    virtual ~PlaylistEditorHost() = default;
    // The player's playlistActive flag, which the save flow requires.
    virtual void setPlaylistActive() = 0;
    virtual bool playlistActive() const = 0;
    // Loads the playlist configured at program start and opens its first
    // entry without playing it; fills activePlaylist for a list file.
    virtual void loadConfiguredPlaylist() = 0;
};

}  // namespace zenlith
