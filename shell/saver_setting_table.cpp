/*
 * Holds one row per user setting and the operations that find, check and store by row. Callers use
 * a row's position as an index as well as its contents, so the order of the rows matters within a
 * run. Checking and storing are separate steps: store takes the value as it comes.
 */
#include "shell/saver_setting_table.h"

#include <cstring>
#include <iterator>

#include "settings/settings_store.h"

namespace zenlith {
namespace {

constexpr std::int32_t kSmallStarChoices[] = {100, 200, 300, 400};
constexpr std::span<const std::int32_t> kNoList{};

using Kind = SaverSettingDescription::Kind;
using S = SaverSettings;

// The last four numbers of a row are low, high, runLow and runHigh. "Small Star Number" has a
// choice list, so dialogAccepts ignores its low and high: 150 is refused there, yet lies within
// the run's 0..400.
const SaverSettingDescription kSettings[] = {
    {"Show Background", "show-background", Kind::Flag, &S::showBackground, kNoList, 0, 1, 0, 1},
    {"Background Number", "background", Kind::Number, &S::backgroundNumber, kNoList, 0, 7, 0, 7},
    {"Small Star Speed", "speed", Kind::Number, &S::smallStarSpeedIndex, kNoList, 0, 5, 0, 5},
    {"Small Star Number", "small-stars", Kind::Number, &S::smallStarNumber, kSmallStarChoices, 100,
     400, 0, 400},
    {"Large Star Number", "big-stars", Kind::Number, &S::largeStarNumber, kNoList, 1, 8, 0, 8},
    {"Show Trails", "trails", Kind::Flag, &S::showTrails, kNoList, 0, 1, 0, 1},
    {"Resolution", "resolution", Kind::Number, &S::resolution, kNoList, 0, 3, 0, 3},
    {"PlayMP3", "music", Kind::Flag, &S::playMusic, kNoList, 0, 1, 0, 1},
    {"RepeatMP3", "repeat", Kind::Flag, &S::repeatPlaylist, kNoList, 0, 1, 0, 1},
    {"Random", "random-background", Kind::Flag, &S::randomBackground, kNoList, 0, 1, 0, 1},
    {"Move Random", "move-random", Kind::Flag, &S::moveRandom, kNoList, 0, 1, 0, 1},
};

// SaverOptions sizes its overrides by kCount, so a new row without a new count must not compile.
static_assert(std::size(kSettings) == SaverSettingTable::kCount);

bool equalNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // True only if both texts ended together; "Show" against "Show Trails" compares '\0' with a
    // blank and fails.
    return *a == *b;
}

}  // namespace

std::span<const SaverSettingDescription> SaverSettingTable::all() {
    return kSettings;
}

const SaverSettingDescription* SaverSettingTable::find(const char* name) {
    for (const SaverSettingDescription& setting : kSettings) {
        // "RESOLUTION" is found by its stored name, but "Speed" is not found: option names must
        // match in case.
        if (equalNoCase(name, setting.storedName) || std::strcmp(name, setting.option) == 0) {
            return &setting;
        }
    }
    return nullptr;
}

bool SaverSettingTable::dialogAccepts(const SaverSettingDescription& setting, std::int32_t value) {
    if (!setting.choices.empty()) {
        for (const std::int32_t choice : setting.choices) {
            if (choice == value) return true;
        }
        return false;
    }
    return value >= setting.low && value <= setting.high;
}

void SaverSettingTable::store(const SaverSettingDescription& setting, std::int32_t value,
                              SaverSettings& settings, SceneParameters& scene,
                              RepeatFlag& repeatFlag) {
    // The row's member pointer picks the field, and the comparisons below find its mirror.
    // Resolution and playMusic have none. The speed is the one mirror that is converted, from an
    // index to the scene's own value; a new setting the scene reads needs its line here.
    settings.*setting.field = value;
    if (setting.field == &S::showBackground) scene.showBackground = value;
    if (setting.field == &S::backgroundNumber) scene.backgroundNumber = value;
    if (setting.field == &S::smallStarSpeedIndex) {
        scene.smallStarSpeed = SettingsStore::smallStarSpeed(value);
    }
    if (setting.field == &S::smallStarNumber) scene.smallStarCount = value;
    if (setting.field == &S::largeStarNumber) scene.largeStarCount = value;
    if (setting.field == &S::showTrails) scene.showTrails = value;
    if (setting.field == &S::repeatPlaylist) repeatFlag = value != 0;
    if (setting.field == &S::randomBackground) scene.randomBackground = value;
    if (setting.field == &S::moveRandom) scene.moveRandom = value;
}

}  // namespace zenlith
