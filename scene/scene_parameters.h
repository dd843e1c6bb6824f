#pragma once

namespace zenlith {

// The values the scene reads. They start with these values; the settings
// store overwrites each one the registry holds, and the saver's run sets the
// screen size to the window's, in pixels.
struct SceneParameters {
    int showBackground = 1;
    int backgroundNumber = 7;
    float smallStarSpeed = 1.0f;
    int smallStarCount = 300;
    int largeStarCount = 4;
    int showTrails = 1;
    int moveRandom = 1;
    int randomBackground = 0;
    float screenWidth = 640.0f;
    float screenHeight = 480.0f;
};

}  // namespace zenlith
