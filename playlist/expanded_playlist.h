#pragma once

#include <memory>

#include "playlist/playlist.h"

namespace zenlith {

// The play order: a list in which every entry naming a list file has been
// replaced by that file's entries, nested lists included, with the play
// position and a copy of the unexpanded list it was built from.
class ExpandedPlaylist final : public Playlist {
  public:
    explicit ExpandedPlaylist(PlaylistProblems& problems);
    ExpandedPlaylist(const ExpandedPlaylist&) = delete;
    ExpandedPlaylist& operator=(const ExpandedPlaylist& other);
    ~ExpandedPlaylist() override;

    // Writes source, so a saved play order is always unexpanded.
    ListSaveError save(const std::string& path) override;
    void clear() override;
    int load(const std::string& path, bool append, bool expandNested) override;
    void sortByKey(int from, int to) override;
    bool removeByPath(std::string_view path) override;

    void buildFrom(const Playlist& src);

    const Playlist* source() const { return source_.get(); }

    std::int32_t position = 0;

  private:
    std::unique_ptr<Playlist> source_;
};

}  // namespace zenlith
