#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "resources/resource_ids.h"
#include "resources/background_catalogue.h"
#include "settings/saver_settings.h"

namespace zenlith {

// How the Windows settings dialog shows a setting.
struct DialogControl {
    enum class Kind {
        None,           // not in the dialog
        CheckBox,       // a flag: checked is 1
        DropDownList,   // a number: the items' decimal texts
        RadioButtons,   // a number: the checked button's place in buttons
        CheckBoxGroup,  // the same with check boxes that the dialog keeps to one
    };
    Kind kind = Kind::None;
    int control = 0;                       // the check box or the list
    std::span<const char* const> items{};  // the list's items, in the order added
    std::span<const int> buttons{};        // the button of value 0, 1, ...
};

// How XScreenSaver's settings panel shows it (the hack description's widget).
struct PanelControl {
    enum class Kind { None, Boolean, Slider, SpinButton, Select, File };
    Kind kind = Kind::None;
    const char* label = nullptr;
    const char* lowLabel = nullptr;  // a slider's ends
    const char* highLabel = nullptr;
    bool inverted = false;                   // a slider that runs from high to low values
    std::span<const char* const> choices{};  // a select's label of value 0, 1, ...
};

// The value of the scene that a setting sets; the mapping onto the scene is
// made above both (shell/scene_settings).
enum class SceneField {
    None,
    ShowBackground,
    BackgroundNumber,
    SmallStarSpeed,
    SmallStarCount,
    LargeStarCount,
    ShowTrails,
    MoveRandom,
    RandomBackground,
};

// One of the user's settings: everything each place that reads, stores, shows
// or offers it needs to know.
struct SettingDescription {
    enum class Kind { Flag, Number, Text };
    // The value's name in the key store; null for an option of one run,
    // which is never stored.
    const char* storedName = nullptr;
    // "-option N", "-option" / "-no-option" for a flag, "-option TEXT".
    const char* option = nullptr;
    Kind kind = Kind::Flag;
    // Flags and numbers: the record's field and its default; text: the
    // playlist path, which lies beside the record.
    std::int32_t SaverSettings::*field = nullptr;
    std::int32_t defaultValue = 0;
    // The values one run takes on its command line (the scene's limits).
    std::int32_t low = 0;
    std::int32_t high = 0;
    DialogControl dialog{};
    PanelControl panel{};
    SceneField scene = SceneField::None;
    // What it does, a sentence for the manual.
    const char* description = "";
};

namespace setting_lists {

inline constexpr const char* kSmallStarItems[] = {"100", "200", "300", "400"};
inline constexpr const char* kSpeedItems[] = {"0", "1", "2", "3", "4", "5"};
inline constexpr const char* kLargeStarItems[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
// "Resolution" 0 to 2 switch the display to a mode; 3 keeps the desktop.
inline constexpr int kResolutionButtons[] = {IDC_RES_640, IDC_RES_800, IDC_RES_1024,
                                             IDC_RES_DESKTOP};
inline constexpr const char* kResolutionNames[] = {"640x480", "800x600", "1024x768", "Desktop"};

}  // namespace setting_lists

using SettingKind = SettingDescription::Kind;
using DialogKind = DialogControl::Kind;
using PanelKind = PanelControl::Kind;

// Every setting, in the order the store reads and writes them.
inline constexpr SettingDescription kSettings[] = {
    {.storedName = "Show Background",
     .option = "show-background",
     .kind = SettingKind::Flag,
     .field = &SaverSettings::showBackground,
     .defaultValue = 1,
     .high = 1,
     .dialog = {.kind = DialogKind::CheckBox, .control = IDC_SHOW_BACKGROUND},
     .panel = {.kind = PanelKind::Boolean, .label = "Show background"},
     .scene = SceneField::ShowBackground,
     .description = "Draw the background; without it the stars shine on black."},
    {.storedName = "Background Number",
     .option = "background",
     .kind = SettingKind::Number,
     .field = &SaverSettings::backgroundNumber,
     .defaultValue = 7,
     .high = kBackgroundCount - 1,
     .dialog = {.kind = DialogKind::RadioButtons, .buttons = kBackgroundButtons},
     .panel = {.kind = PanelKind::Select, .label = "Background", .choices = kBackgroundNames},
     .scene = SceneField::BackgroundNumber,
     .description = "The picture behind the stars:"},
    {.storedName = "Small Star Speed",
     .option = "speed",
     .kind = SettingKind::Number,
     .field = &SaverSettings::smallStarSpeedIndex,
     .defaultValue = 1,
     .high = 5,
     .dialog = {.kind = DialogKind::DropDownList,
                .control = IDC_SMALL_STAR_SPEED,
                .items = setting_lists::kSpeedItems},
     .panel = {.kind = PanelKind::SpinButton, .label = "Small star speed"},
     .scene = SceneField::SmallStarSpeed,
     .description = "How fast the small stars drift: 0, 0.5, 1, 2, 3 or 5."},
    {.storedName = "Small Star Number",
     .option = "small-stars",
     .kind = SettingKind::Number,
     .field = &SaverSettings::smallStarNumber,
     .defaultValue = 300,
     .high = 400,
     .dialog = {.kind = DialogKind::DropDownList,
                .control = IDC_SMALL_STAR_NUMBER,
                .items = setting_lists::kSmallStarItems},
     .panel = {.kind = PanelKind::Slider,
               .label = "Small stars",
               .lowLabel = "None",
               .highLabel = "400"},
     .scene = SceneField::SmallStarCount,
     .description = "How many small stars drift by."},
    {.storedName = "Large Star Number",
     .option = "big-stars",
     .kind = SettingKind::Number,
     .field = &SaverSettings::largeStarNumber,
     .defaultValue = 4,
     .high = 8,
     .dialog = {.kind = DialogKind::DropDownList,
                .control = IDC_LARGE_STAR_NUMBER,
                .items = setting_lists::kLargeStarItems},
     .panel = {.kind = PanelKind::SpinButton, .label = "Big stars"},
     .scene = SceneField::LargeStarCount,
     .description = "How many big stars glide over the screen."},
    {.storedName = "Show Trails",
     .option = "trails",
     .kind = SettingKind::Flag,
     .field = &SaverSettings::showTrails,
     .defaultValue = 1,
     .high = 1,
     .dialog = {.kind = DialogKind::CheckBox, .control = IDC_TRAILS},
     .panel = {.kind = PanelKind::Boolean, .label = "Trails"},
     .scene = SceneField::ShowTrails,
     .description = "Big stars leave trails."},
    {.storedName = "Resolution",
     .option = "resolution",
     .kind = SettingKind::Number,
     .field = &SaverSettings::resolution,
     .defaultValue = SaverSettings::kDesktopResolution,
     .high = 3,
     .dialog = {.kind = DialogKind::CheckBoxGroup, .buttons = setting_lists::kResolutionButtons},
     // Not in XScreenSaver's panel (its runs draw into its windows, never
     // full screen, where a display mode is switched); the names for the
     // manual.
     .panel = {.choices = setting_lists::kResolutionNames},
     .description = "The display mode of a full-screen run, or the desktop as it is:"},
    {.storedName = "PlayMP3",
     .option = "music",
     .kind = SettingKind::Flag,
     .field = &SaverSettings::playMusic,
     .high = 1,
     .dialog = {.kind = DialogKind::CheckBox, .control = IDC_PLAY_MUSIC},
     .panel = {.kind = PanelKind::Boolean, .label = "Play MP3s/CDs"},
     .description = "Play the playlist while the saver runs."},
    {.storedName = "RepeatMP3",
     .option = "repeat",
     .kind = SettingKind::Flag,
     .field = &SaverSettings::repeatPlaylist,
     .high = 1,
     .dialog = {.kind = DialogKind::CheckBox, .control = IDC_REPEAT_PLAYLIST},
     .panel = {.kind = PanelKind::Boolean, .label = "Repeat playlist"},
     .description = "Start the playlist again after its last entry."},
    {.storedName = "Random",
     .option = "random-background",
     .kind = SettingKind::Flag,
     .field = &SaverSettings::randomBackground,
     .high = 1,
     .dialog = {.kind = DialogKind::CheckBox, .control = IDC_RANDOM_BACKGROUND},
     .panel = {.kind = PanelKind::Boolean, .label = "Random background"},
     .scene = SceneField::RandomBackground,
     .description = "Pick the background at random at each start."},
    {.storedName = "Move Random",
     .option = "move-random",
     .kind = SettingKind::Flag,
     .field = &SaverSettings::moveRandom,
     .defaultValue = 1,
     .high = 1,
     .dialog = {.kind = DialogKind::CheckBox, .control = IDC_MOVE_RANDOMLY},
     .panel = {.kind = PanelKind::Boolean, .label = "Move randomly"},
     .scene = SceneField::MoveRandom,
     .description = "Big stars change direction at random."},
    // Set by the playlist editor's Save List, not by the dialog.
    {.storedName = "Playlist",
     .option = "playlist",
     .kind = SettingKind::Text,
     .panel = {.kind = PanelKind::File, .label = "Playlist"},
     .description = "The music: a playlist file (.lst, .txt, .m3u, .m3u8, .pls) or a single "
                    "media file."},
    // XScreenSaver's way to ask a hack for fewer frames; one run's option.
    {.option = "delay",
     .kind = SettingKind::Number,
     .field = &SaverSettings::frameDelay,
     .high = 100000,
     .panel = {.kind = PanelKind::Slider, .label = "Frame rate", .lowLabel = "Low",
               .highLabel = "High", .inverted = true},
     .description = "At least this many microseconds from one frame to the next: fewer "
                    "frames, the same motion. 0 draws a frame at each of the scene's 60 steps "
                    "a second."},
};

inline constexpr std::size_t kSettingCount = std::size(kSettings);
static_assert(kSettingCount <= 32, "SaverSettings::givenValues has a bit for each setting");

class SettingCatalogue {
  public:
    static constexpr std::span<const SettingDescription> all() { return kSettings; }
    // The one text setting: the playlist's path.
    static constexpr const SettingDescription& playlist() {
        for (const SettingDescription& setting : kSettings) {
            if (setting.kind == SettingKind::Text) return setting;
        }
        return kSettings[0];
    }
    // By stored name (in any case) or option name; null when there is none.
    static const SettingDescription* find(std::string_view name);

    // Whether the settings dialog could store the value: a flag 0 or 1, one
    // of a list's items, a button's value; otherwise the run's range.
    static bool dialogAccepts(const SettingDescription& setting, std::int32_t value);
    // The values the dialog offers, in words: "0 or 1", "1 to 8", "100, 200,
    // 300 or 400".
    static std::string dialogChoices(const SettingDescription& setting);

    // Whether the setting's value was read from the store or given on the
    // command line rather than left at its default.
    static bool isGiven(const SaverSettings& settings, const SettingDescription& setting);
    static void markGiven(SaverSettings& settings, const SettingDescription& setting);
    // Every setting at its default, each taken as given: a run whose host
    // gives the settings on the command line, where an option left out
    // means the default.
    static void giveDefaults(SaverSettings& settings);
    // Sets a flag or number and marks it given.
    static void give(SaverSettings& settings, const SettingDescription& setting,
                     std::int32_t value);
};

}  // namespace zenlith
