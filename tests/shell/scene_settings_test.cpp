// The settings onto the scene: given values set their scene value, the others
// leave the scene's start values.
#include "shell/scene_settings.h"

#include <gtest/gtest.h>

#include "settings/setting_catalogue.h"

namespace zenlith {
namespace {

TEST(SceneSettings, WithNothingGivenTheSceneKeepsItsStartValues) {
    SaverSettings settings;
    settings.smallStarSpeedIndex = 4;  // a default is not a given value
    const SceneParameters scene = sceneParametersFor(settings);
    const SceneParameters start;
    EXPECT_EQ(scene.showBackground, start.showBackground);
    EXPECT_EQ(scene.backgroundNumber, start.backgroundNumber);
    // Speed index 1 is the default, yet the scene starts at 1.0 (index 2's
    // speed) until a value is stored.
    EXPECT_FLOAT_EQ(scene.smallStarSpeed, 1.0f);
    EXPECT_EQ(scene.smallStarCount, start.smallStarCount);
    EXPECT_EQ(scene.largeStarCount, start.largeStarCount);
    EXPECT_EQ(scene.showTrails, start.showTrails);
    EXPECT_EQ(scene.moveRandom, start.moveRandom);
    EXPECT_EQ(scene.randomBackground, start.randomBackground);
}

TEST(SceneSettings, EachGivenValueSetsItsSceneValue) {
    SaverSettings settings;
    const auto give = [&](const char* option, std::int32_t value) {
        SettingCatalogue::give(settings, *SettingCatalogue::find(option), value);
    };
    give("show-background", 0);
    give("background", 3);
    give("speed", 5);
    give("small-stars", 100);
    give("big-stars", 8);
    give("trails", 0);
    give("move-random", 0);
    give("random-background", 1);
    give("music", 1);
    const SceneParameters scene = sceneParametersFor(settings);
    EXPECT_EQ(scene.showBackground, 0);
    EXPECT_EQ(scene.backgroundNumber, 3);
    EXPECT_FLOAT_EQ(scene.smallStarSpeed, 5.0f);
    EXPECT_EQ(scene.smallStarCount, 100);
    EXPECT_EQ(scene.largeStarCount, 8);
    EXPECT_EQ(scene.showTrails, 0);
    EXPECT_EQ(scene.moveRandom, 0);
    EXPECT_EQ(scene.randomBackground, 1);
}

TEST(SceneSettings, SpeedIndexMapsThroughTheTable) {
    const struct {
        std::int32_t index;
        float speed;
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}, {3, 2.0f}, {4, 3.0f},
                 {5, 5.0f}, {6, 0.5f}, {9, 0.5f}, {-1, 0.5f}};
    for (const auto& c : cases) {
        SaverSettings settings;
        SettingCatalogue::give(settings, *SettingCatalogue::find("speed"), c.index);
        EXPECT_FLOAT_EQ(sceneParametersFor(settings).smallStarSpeed, c.speed) << c.index;
    }
}

}  // namespace
}  // namespace zenlith
