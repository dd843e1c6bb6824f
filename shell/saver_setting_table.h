#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/scene_parameters.h"
#include "settings/saver_settings.h"

namespace zenlith {

// The user's settings as the command line and the settings report see them:
// stored name, option name and the values the settings dialog offers.
struct SaverSettingDescription {
    enum class Kind { Flag, Number };
    const char* storedName;  // the value's name in the settings store
    const char* option;      // "-option N", or "-option" / "-no-option" for a flag
    Kind kind;
    std::int32_t SaverSettings::*field;
    // The dialog's choices: a list when it has one, otherwise low..high.
    std::span<const std::int32_t> choices;
    std::int32_t low;
    std::int32_t high;
    // The range one run accepts on the command line (the scene's limits).
    std::int32_t runLow;
    std::int32_t runHigh;
};

class SaverSettingTable {
  public:
    // The user's settings of the own key, "Playlist" aside.
    static constexpr std::size_t kCount = 11;

    static std::span<const SaverSettingDescription> all();
    // By stored name (case-insensitive) or option name; null when unknown.
    static const SaverSettingDescription* find(const char* name);
    // Whether the settings dialog could store the value.
    static bool dialogAccepts(const SaverSettingDescription& setting, std::int32_t value);
    // Stores a value into the record and its mirror, as reading it would.
    static void store(const SaverSettingDescription& setting, std::int32_t value,
                      SaverSettings& settings, SceneParameters& scene, RepeatFlag& repeatFlag);
};

}  // namespace zenlith
