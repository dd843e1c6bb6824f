#include "shell/scene_settings.h"

#include <iterator>

#include "settings/setting_catalogue.h"

namespace zenlith {
namespace {

constexpr float kSmallStarSpeeds[] = {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f};
constexpr float kOtherSmallStarSpeed = 0.5f;

}  // namespace

float smallStarSpeedFor(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kSmallStarSpeeds))) {
        return kOtherSmallStarSpeed;
    }
    return kSmallStarSpeeds[index];
}

SceneParameters sceneParametersFor(const SaverSettings& settings) {
    SceneParameters scene;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.field == nullptr || !SettingCatalogue::isGiven(settings, setting)) continue;
        const std::int32_t value = settings.*setting.field;
        switch (setting.scene) {
            case SceneField::ShowBackground:
                scene.showBackground = value;
                break;
            case SceneField::BackgroundNumber:
                scene.backgroundNumber = value;
                break;
            case SceneField::SmallStarSpeed:
                scene.smallStarSpeed = smallStarSpeedFor(value);
                break;
            case SceneField::SmallStarCount:
                scene.smallStarCount = value;
                break;
            case SceneField::LargeStarCount:
                scene.largeStarCount = value;
                break;
            case SceneField::ShowTrails:
                scene.showTrails = value;
                break;
            case SceneField::MoveRandom:
                scene.moveRandom = value;
                break;
            case SceneField::RandomBackground:
                scene.randomBackground = value;
                break;
            case SceneField::None:
                break;
        }
    }
    return scene;
}

}  // namespace zenlith
