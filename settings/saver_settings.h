#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zenlith {

// The one settings record: the user's choices (settings/setting_catalogue
// describes each: stored name, default, range, controls).
struct SaverSettings {
    // "Resolution" 3: no display-mode switch; the picture takes the window's
    // own size and aspect.
    static constexpr std::int32_t kDesktopResolution = 3;

    // With the catalogue's defaults.
    SaverSettings() { setDefaults(); }

    std::int32_t passwordDelay = 5;  // "Password Delay", seconds
    // The user's choices; their defaults, ranges and stored names are the
    // catalogue's.
    std::int32_t showBackground = 0;
    std::int32_t backgroundNumber = 0;
    std::int32_t smallStarSpeedIndex = 0;
    std::int32_t smallStarNumber = 0;
    std::int32_t showTrails = 0;
    std::int32_t largeStarNumber = 0;
    // 0 to 2 the display modes, kDesktopResolution the desktop as it is
    std::int32_t resolution = 0;
    std::int32_t playMusic = 0;
    std::int32_t repeatPlaylist = 0;
    std::int32_t randomBackground = 0;
    std::int32_t moveRandom = 0;
    // Microseconds at least from one frame to the next, 0 for a frame at
    // each step: an option of one run, never stored.
    std::int32_t frameDelay = 0;
    // One bit per setting of the catalogue, in its order: the value was read
    // from the store or given on the command line. The others hold their
    // defaults, where the scene keeps start values of its own.
    std::uint32_t givenValues = 0;

    // Gives the user's choices the catalogue's defaults; none is given.
    void setDefaults();
};

// "Playlist": the playlist file or single media file the player starts with,
// of any length the platform's paths take (os::kMaxPathLength).
using PlaylistPath = std::string;

// The player's copy of "RepeatMP3"; the playback thread reads it.
using RepeatFlag = std::atomic<bool>;

}  // namespace zenlith
