#pragma once

#include <array>
#include <cstddef>

#include "resources/resource_ids.h"

namespace zenlith {

// How a background is drawn: its texture stretched over the window, or on the
// walls of the tunnel the viewer flies down.
enum class BackgroundKind { StillImage, Tunnel };
// Where the tunnel's texture coordinate s comes from: as given, from the
// screen x (one repeat per pixel), or from sphere mapping.
enum class TextureGeneration { None, ObjectLinear, SphereMap };

struct BackgroundDescription {
    const char* name;     // the settings dialog's and the panel's label
    int textureResource;  // the "TEXTURE" resource it shows
    BackgroundKind kind;
    TextureGeneration generation;
    float opacity;      // alpha of the drawing colour
    bool randomChoice;  // "Random background" may pick it
    int dialogControl;  // its radio button in the settings dialog
};

// Every background, by number ("Background Number"): the number is the place
// in this list and the texture slot the scene loads it into.
inline constexpr BackgroundDescription kBackgrounds[] = {
    {"Clouds", 1115, BackgroundKind::StillImage, TextureGeneration::None, 0.7f, true,
     IDC_BG_CLOUDS},
    {"White Nebula", 1119, BackgroundKind::StillImage, TextureGeneration::None, 0.7f, true,
     IDC_BG_WHITE_NEBULA},
    {"Smooth 3D", 159, BackgroundKind::Tunnel, TextureGeneration::None, 0.5f, true, IDC_BG_SMOOTH},
    {"Deep Blue 3D", 1142, BackgroundKind::Tunnel, TextureGeneration::None, 0.5f, true,
     IDC_BG_DEEP_BLUE},
    {"Lightning 3D", 1143, BackgroundKind::Tunnel, TextureGeneration::ObjectLinear, 0.5f, true,
     IDC_BG_LIGHTNING},
    {"Plasma 3D", 1117, BackgroundKind::Tunnel, TextureGeneration::None, 0.5f, true, IDC_BG_PLASMA},
    {"Liquid Red 3D", 1108, BackgroundKind::Tunnel, TextureGeneration::SphereMap, 0.8f, true,
     IDC_BG_LIQUID_RED},
    {"Liquid Multi 3D", 1146, BackgroundKind::Tunnel, TextureGeneration::SphereMap, 1.0f, false,
     IDC_BG_LIQUID_MULTI},
};

inline constexpr int kBackgroundCount = static_cast<int>(std::size(kBackgrounds));

// The names and radio buttons in number order, for the lists that show them.
inline constexpr auto kBackgroundNames = [] {
    std::array<const char*, kBackgroundCount> names{};
    for (int i = 0; i < kBackgroundCount; ++i) names[i] = kBackgrounds[i].name;
    return names;
}();
inline constexpr auto kBackgroundButtons = [] {
    std::array<int, kBackgroundCount> buttons{};
    for (int i = 0; i < kBackgroundCount; ++i) buttons[i] = kBackgrounds[i].dialogControl;
    return buttons;
}();

}  // namespace zenlith
