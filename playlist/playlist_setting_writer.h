#pragma once

#include <string_view>

namespace zenlith {

// Where the save flow records the list it saved as the configured playlist
// (the "Playlist" setting). The settings store provides the real one.
class PlaylistSettingWriter {
  public:
    virtual ~PlaylistSettingWriter() = default;
    virtual void savePlaylistSetting(std::string_view path) = 0;
};

}  // namespace zenlith
