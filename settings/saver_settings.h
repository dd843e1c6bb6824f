#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace zenlith {

// The one settings record: the user's choices under their stored names, with
// their defaults.
struct SaverSettings {
    // "Resolution" 3: no display-mode switch; the picture takes the window's
    // own size and aspect.
    static constexpr std::int32_t kDesktopResolution = 3;

    std::int32_t passwordDelay = 5;  // "Password Delay", seconds
    std::int32_t showBackground = 1;       // "Show Background"
    std::int32_t backgroundNumber = 7;     // "Background Number", 0..7
    std::int32_t smallStarSpeedIndex = 1;  // "Small Star Speed", 0..5
    std::int32_t smallStarNumber = 300;    // "Small Star Number"
    std::int32_t showTrails = 1;           // "Show Trails"
    std::int32_t largeStarNumber = 4;      // "Large Star Number"
    // "Resolution": 0 640x480, 1 800x600, 2 1024x768 (display modes), 3 the
    // desktop as it is (kDesktopResolution)
    std::int32_t resolution = kDesktopResolution;
    std::int32_t playMusic = 0;            // "PlayMP3"
    std::int32_t repeatPlaylist = 0;       // "RepeatMP3"
    std::int32_t randomBackground = 0;     // "Random"
    std::int32_t moveRandom = 1;           // "Move Random"

    // Gives the user's choices their defaults (all but "Show Background",
    // which the read sets itself).
    void setDefaults();
};

// "Playlist": the playlist file or single media file the player starts with,
// NUL-terminated; a stored value that does not fit is not used.
using PlaylistPath = std::array<char, 50>;

// The player's copy of "RepeatMP3"; the playback thread reads it.
using RepeatFlag = std::atomic<bool>;

}  // namespace zenlith
