#pragma once

#include <cstdint>

#include "scene/scene_parameters.h"
#include "settings/saver_settings.h"

namespace zenlith {

// The settings onto the scene: each value the store held or the command line
// gave sets the scene value its catalogue entry names; the others keep the
// scene's start values. The screen size is the run's to set.
SceneParameters sceneParametersFor(const SaverSettings& settings);

// The small stars' speed for a "Small Star Speed" index: 0, 0.5, 1, 2, 3 or
// 5 for 0 to 5, and 0.5 for any other index.
float smallStarSpeedFor(std::int32_t index);

}  // namespace zenlith
