#pragma once

namespace zenlith {

// The values the scene reads, with its own start values for a store without
// values; the settings store overwrites each field it finds.
struct SceneParameters {
    int showBackground = 1;
    int backgroundNumber = 7;
    float smallStarSpeed = 1.0f;
    int smallStarCount = 300;
    int largeStarCount = 4;
    int showTrails = 1;
    int moveRandom = 1;
    int randomBackground = 0;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
};

}  // namespace zenlith
