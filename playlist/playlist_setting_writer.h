#pragma once

#include <string_view>

namespace zenlith {

// Where the save flow records the list it saved as the configured playlist
// (the "Playlist" setting). The settings store provides the real one.
class PlaylistSettingWriter {
  public:
    enum class Result {
        Set,
        TooLong,     // longer than the platform's paths: not set
        NotWritten,  // the settings could not be written
    };

    virtual ~PlaylistSettingWriter() = default;
    virtual Result savePlaylistSetting(std::string_view path) = 0;
};

}  // namespace zenlith
