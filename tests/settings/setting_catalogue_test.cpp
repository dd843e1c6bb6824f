// The catalogues hold together: what one place reads, another can show and
// store. A slip in the tables (a duplicated name or control, a default the
// dialog cannot show) shows here rather than in one of the places that read
// them.
#include "settings/setting_catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "settings/settings_dialog_logic.h"

namespace zenlith {
namespace {

TEST(SettingCatalogue, NamesOptionsAndControlsAreEachUsedOnce) {
    std::set<std::string> names;
    std::set<std::string> options;
    std::set<int> controls;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName != nullptr) {
            std::string lower;
            for (const char c : std::string(setting.storedName)) {
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            EXPECT_TRUE(names.insert(lower).second) << setting.storedName;
        }
        EXPECT_TRUE(options.insert(setting.option).second) << setting.option;
        if (setting.dialog.control != 0) {
            EXPECT_TRUE(controls.insert(setting.dialog.control).second) << setting.option;
        }
        for (const int button : setting.dialog.buttons) {
            EXPECT_TRUE(controls.insert(button).second) << setting.option << " " << button;
        }
    }
    for (const int push : {SettingsDialogLogic::kOk, SettingsDialogLogic::kCancel,
                           SettingsDialogLogic::kPlaylist, SettingsDialogLogic::kReadMe}) {
        EXPECT_EQ(controls.count(push), 0u) << push;
    }
}

TEST(SettingCatalogue, DefaultsLieInTheRangeAndTheDialogCanShowThem) {
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        SCOPED_TRACE(setting.option);
        if (setting.kind == SettingKind::Text) continue;
        ASSERT_NE(setting.field, nullptr);
        EXPECT_LE(setting.low, setting.defaultValue);
        EXPECT_GE(setting.high, setting.defaultValue);
        if (setting.dialog.kind != DialogKind::None) {
            EXPECT_TRUE(SettingCatalogue::dialogAccepts(setting, setting.defaultValue));
        }
        if (setting.kind == SettingKind::Flag) {
            EXPECT_EQ(setting.low, 0);
            EXPECT_EQ(setting.high, 1);
        }
        // Every value the dialog offers is one a run takes, and a choice has
        // a label and a button for each value of its range.
        for (std::int32_t value = setting.low - 1; value <= setting.high + 1; ++value) {
            if (SettingCatalogue::dialogAccepts(setting, value)) {
                EXPECT_TRUE(value >= setting.low && value <= setting.high) << value;
            }
        }
        const auto count = static_cast<std::size_t>(setting.high - setting.low + 1);
        if (setting.panel.kind == PanelKind::Select) {
            EXPECT_EQ(setting.panel.choices.size(), count);
        }
        if (!setting.dialog.buttons.empty()) {
            EXPECT_EQ(setting.dialog.buttons.size(), count);
        }
    }
}

TEST(SettingCatalogue, TheRecordStartsAtTheDefaultsWithNothingGiven) {
    SaverSettings settings;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.field == nullptr) continue;
        EXPECT_EQ(settings.*setting.field, setting.defaultValue) << setting.option;
        EXPECT_FALSE(SettingCatalogue::isGiven(settings, setting)) << setting.option;
    }
    SettingCatalogue::give(settings, *SettingCatalogue::find("big-stars"), 2);
    EXPECT_EQ(settings.largeStarNumber, 2);
    EXPECT_TRUE(SettingCatalogue::isGiven(settings, *SettingCatalogue::find("Large Star Number")));
    settings.setDefaults();
    EXPECT_EQ(settings.givenValues, 0u);
}

TEST(SettingCatalogue, FindsByStoredNameInAnyCaseOrByOption) {
    EXPECT_EQ(SettingCatalogue::find("move random"), SettingCatalogue::find("move-random"));
    EXPECT_NE(SettingCatalogue::find("MOVE RANDOM"), nullptr);
    EXPECT_EQ(SettingCatalogue::find("Move-Random"), nullptr);
    EXPECT_EQ(SettingCatalogue::find("Playlist"), &SettingCatalogue::playlist());
    EXPECT_EQ(SettingCatalogue::find(""), nullptr);
}

TEST(SettingCatalogue, TheDialogsChoicesInWords) {
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"PlayMP3", "0 or 1"},           {"Small Star Number", "100, 200, 300 or 400"},
        {"Small Star Speed", "0 to 5"},  {"Large Star Number", "1 to 8"},
        {"Background Number", "0 to 7"}, {"Resolution", "0 to 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingCatalogue::dialogChoices(*SettingCatalogue::find(c.name)), c.words);
    }
}

TEST(BackgroundCatalogue, NamesTexturesAndButtonsAreEachUsedOnce) {
    std::set<std::string> names;
    std::set<int> textures;
    std::set<int> buttons;
    int randomChoices = 0;
    for (const BackgroundDescription& background : kBackgrounds) {
        EXPECT_TRUE(names.insert(background.name).second) << background.name;
        EXPECT_TRUE(textures.insert(background.textureResource).second) << background.name;
        EXPECT_TRUE(buttons.insert(background.dialogControl).second) << background.name;
        EXPECT_GT(background.opacity, 0.0f) << background.name;
        EXPECT_LE(background.opacity, 1.0f) << background.name;
        randomChoices += background.randomChoice ? 1 : 0;
    }
    EXPECT_GT(randomChoices, 0);
}

}  // namespace
}  // namespace zenlith
