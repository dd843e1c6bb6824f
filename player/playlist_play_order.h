#pragma once

#include "player/play_order.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist.h"

namespace zenlith {

// The player's play order over the playlist model: list files are read into
// the loaded list and expanded into the active list, whose position the
// player moves.
class PlaylistPlayOrder final : public PlayOrder {
  public:
    PlaylistPlayOrder(Playlist& loaded, ExpandedPlaylist& active)
        : loaded_(loaded), active_(active) {}

    bool isPlaylistFileName(const char* path) const override;
    int loadFromFile(const char* path) override;
    int droppedEntries() const override { return dropped_; }
    int count() const override { return active_.count(); }
    int position() const override { return active_.position; }
    void setPosition(int position) override { active_.position = position; }
    const char* pathAt(int index) const override { return active_.entry(index).path().c_str(); }
    void removeByPath(const char* path) override { active_.removeByPath(path); }
    void clear() override { active_.clear(); }

  private:
    Playlist& loaded_;
    ExpandedPlaylist& active_;
    int dropped_ = 0;
};

}  // namespace zenlith
