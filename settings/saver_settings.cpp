/*
 * Puts the user's choices back to their defaults, leaving showBackground, the password fields and
 * the run-time window fields untouched.
 */
#include "settings/saver_settings.h"

namespace zenlith {

void SaverSettings::setDefaults() {
    backgroundNumber = 7;
    largeStarNumber = 4;
    smallStarNumber = 300;
    smallStarSpeedIndex = 1;
    resolution = kDesktopResolution;
    playMusic = 0;
    showTrails = 1;
    repeatPlaylist = 0;
    randomBackground = 0;
    moveRandom = 1;
}

}  // namespace zenlith
