#include "settings/settings_dialog_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "tests/settings/memory_key_store.h"

namespace zenlith {
namespace {

using Logic = SettingsDialogLogic;
constexpr StoreKey kOwn = StoreKey::Product;

class SettingsDialogLogicTest : public ::testing::Test {
  protected:
    // Start-up as the configure run does it, then the dialog opens.
    void openWith(const std::string& name = "", std::uint32_t value = 0) {
        if (!name.empty()) keys.putNumber(kOwn, name, value);
        store.readSystemSaverSettings();
        settings.setDefaults();
        store.readSettings();
        logic.open();
    }
    std::int32_t stored(const std::string& name) const {
        const std::optional<StoredData> value = keys.value(name);
        const auto* number = value ? std::get_if<std::int32_t>(&*value) : nullptr;
        EXPECT_NE(number, nullptr) << name;
        return number != nullptr ? *number : -1;
    }
    std::string comboText(int combo) const {
        const int item = logic.selection(combo);
        return item < 0 ? "" : Logic::comboItems(combo)[static_cast<std::size_t>(item)];
    }
    // A click on an auto check box: it toggles, then the dialog hears of it.
    void click(int box) {
        logic.setChecked(box, !logic.isChecked(box));
        logic.groupBoxClicked(box);
    }
    int checkedResolutionBoxes() const {
        int checked = 0;
        for (const int box : setting_lists::kResolutionButtons)
            checked += logic.isChecked(box) ? 1 : 0;
        return checked;
    }

    testing::MemoryKeyStore keys;
    SaverSettings settings;
    PlaylistPath playlistPath{};
    SettingsStore store{keys, settings, playlistPath};
    Logic logic{settings, store};
};

TEST_F(SettingsDialogLogicTest, DefaultsShowTheStartValues) {
    openWith();
    for (int box : {IDC_BG_LIQUID_MULTI, IDC_SHOW_BACKGROUND, IDC_TRAILS, IDC_MOVE_RANDOMLY,
                    IDC_RES_DESKTOP}) {
        EXPECT_TRUE(logic.isChecked(box)) << box;
    }
    for (int box : {IDC_BG_LIGHTNING, IDC_BG_CLOUDS, IDC_BG_PLASMA, IDC_BG_LIQUID_RED,
                    IDC_BG_SMOOTH, IDC_BG_WHITE_NEBULA, IDC_BG_DEEP_BLUE, IDC_RANDOM_BACKGROUND,
                    IDC_PLAY_MUSIC, IDC_REPEAT_PLAYLIST, IDC_RES_640, IDC_RES_800, IDC_RES_1024}) {
        EXPECT_FALSE(logic.isChecked(box)) << box;
    }
    EXPECT_EQ(comboText(IDC_SMALL_STAR_NUMBER), "300");
    EXPECT_EQ(comboText(IDC_SMALL_STAR_SPEED), "1");
    EXPECT_EQ(comboText(IDC_LARGE_STAR_NUMBER), "4");
}

TEST_F(SettingsDialogLogicTest, ComboItemsInOrder) {
    const auto small = Logic::comboItems(IDC_SMALL_STAR_NUMBER);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_STREQ(small[0], "100");
    EXPECT_STREQ(small[3], "400");
    EXPECT_EQ(Logic::comboItems(IDC_SMALL_STAR_SPEED).size(), 6u);
    const auto large = Logic::comboItems(IDC_LARGE_STAR_NUMBER);
    ASSERT_EQ(large.size(), 8u);
    EXPECT_STREQ(large[7], "8");
    EXPECT_TRUE(Logic::comboItems(Logic::kOk).empty());
}

// Pairs a stored background number with the radio button that stands for it. The numbers do not
// follow the order of the buttons: 0 is Clouds and 7 is Liquid Multi.
struct BackgroundCase {
    std::uint32_t number;
    int button;  // 0: none checked
};

void PrintTo(const BackgroundCase& c, std::ostream* out) {
    *out << "background " << c.number;
}

class BackgroundRadioTest : public SettingsDialogLogicTest,
                            public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundRadioTest, StoredNumberChecksItsButtonAndOkStoresIt) {
    openWith("Background Number", GetParam().number);
    int checked = 0;
    for (int box : {IDC_BG_LIQUID_MULTI, IDC_BG_LIGHTNING, IDC_BG_CLOUDS, IDC_BG_PLASMA,
                    IDC_BG_LIQUID_RED, IDC_BG_SMOOTH, IDC_BG_WHITE_NEBULA, IDC_BG_DEEP_BLUE}) {
        checked += logic.isChecked(box);
        if (box == GetParam().button) {
            EXPECT_TRUE(logic.isChecked(box));
        }
    }
    EXPECT_EQ(checked, GetParam().button == 0 ? 0 : 1);
    logic.accept();
    EXPECT_EQ(stored("Background Number"), static_cast<std::int32_t>(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(
    AllNumbers, BackgroundRadioTest,
    ::testing::Values(BackgroundCase{0, IDC_BG_CLOUDS}, BackgroundCase{1, IDC_BG_WHITE_NEBULA},
                      BackgroundCase{2, IDC_BG_SMOOTH}, BackgroundCase{3, IDC_BG_DEEP_BLUE},
                      BackgroundCase{4, IDC_BG_LIGHTNING}, BackgroundCase{5, IDC_BG_PLASMA},
                      BackgroundCase{6, IDC_BG_LIQUID_RED}, BackgroundCase{7, IDC_BG_LIQUID_MULTI},
                      // No button: OK keeps the number.
                      BackgroundCase{9, 0}));

TEST_F(SettingsDialogLogicTest, OkTakesTheLowestCheckedBackground) {
    openWith();
    logic.setChecked(IDC_BG_LIQUID_MULTI, true);
    logic.setChecked(IDC_BG_DEEP_BLUE, true);
    logic.accept();
    EXPECT_EQ(settings.backgroundNumber, 3);
}

// One stored number, the combo text it should select and the number in the store after OK. The
// stored value is unsigned and the result signed, which is why 0xFFFFFFFF is expected back as -1.
struct ComboCase {
    const char* name;
    std::uint32_t value;
    int combo;
    const char* shown;  // "" for no selection
    std::int32_t afterOk;
};

void PrintTo(const ComboCase& c, std::ostream* out) {
    *out << c.name << " " << c.value;
}

class ComboSelectionTest : public SettingsDialogLogicTest,
                           public ::testing::WithParamInterface<ComboCase> {};

// A stored number selects the item whose text begins with its digits. OK then writes the number of
// that item, or leaves the stored one alone if nothing was selected.
TEST_P(ComboSelectionTest, StoredValueSelectsThePrefixMatchAndOkStoresTheItem) {
    const ComboCase& c = GetParam();
    openWith(c.name, c.value);
    EXPECT_EQ(comboText(c.combo), c.shown);
    logic.accept();
    EXPECT_EQ(stored(c.name), c.afterOk);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ComboSelectionTest,
    ::testing::Values(ComboCase{"Small Star Number", 200, IDC_SMALL_STAR_NUMBER, "200", 200},
                      // "1" is a prefix of "100": OK stores 100.
                      ComboCase{"Small Star Number", 1, IDC_SMALL_STAR_NUMBER, "100", 100},
                      // Nothing matches: nothing selected, OK keeps 250.
                      ComboCase{"Small Star Number", 250, IDC_SMALL_STAR_NUMBER, "", 250},
                      ComboCase{"Small Star Number", 0xFFFFFFFF, IDC_SMALL_STAR_NUMBER, "", -1},
                      ComboCase{"Small Star Speed", 0, IDC_SMALL_STAR_SPEED, "0", 0},
                      ComboCase{"Small Star Speed", 5, IDC_SMALL_STAR_SPEED, "5", 5},
                      ComboCase{"Small Star Speed", 9, IDC_SMALL_STAR_SPEED, "", 9},
                      ComboCase{"Large Star Number", 8, IDC_LARGE_STAR_NUMBER, "8", 8},
                      ComboCase{"Large Star Number", 0, IDC_LARGE_STAR_NUMBER, "", 0}));

TEST_F(SettingsDialogLogicTest, OkStoresTheChangedSelection) {
    openWith();
    logic.select(IDC_SMALL_STAR_NUMBER, 3);
    logic.select(IDC_SMALL_STAR_SPEED, 5);
    logic.select(IDC_LARGE_STAR_NUMBER, 0);
    logic.accept();
    EXPECT_EQ(stored("Small Star Number"), 400);
    EXPECT_EQ(stored("Small Star Speed"), 5);
    EXPECT_EQ(stored("Large Star Number"), 1);
}

TEST_F(SettingsDialogLogicTest, SelectOutsideTheItemsClearsTheSelection) {
    openWith();
    logic.select(IDC_SMALL_STAR_SPEED, 6);
    EXPECT_EQ(logic.selection(IDC_SMALL_STAR_SPEED), Logic::kNoSelection);
    logic.select(IDC_SMALL_STAR_SPEED, -3);
    EXPECT_EQ(logic.selection(IDC_SMALL_STAR_SPEED), Logic::kNoSelection);
}

TEST_F(SettingsDialogLogicTest, StoredResolutionChecksItsBox) {
    // Stored values 0 to 2 are the three display modes as ever, 3 the desktop;
    // any other value checks none.
    for (std::uint32_t value : {0u, 1u, 2u, 3u, 4u, 0xffffffffu}) {
        keys.keys.clear();
        openWith("Resolution", value);
        for (std::uint32_t box = 0; box < std::size(setting_lists::kResolutionButtons); ++box) {
            EXPECT_EQ(logic.isChecked(setting_lists::kResolutionButtons[box]), value == box)
                << value;
        }
    }
}

TEST_F(SettingsDialogLogicTest, ResolutionBoxesActAsOneGroup) {
    openWith();
    click(IDC_RES_800);
    EXPECT_TRUE(logic.isChecked(IDC_RES_800));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    // A click on the checked box leaves it checked.
    click(IDC_RES_800);
    EXPECT_TRUE(logic.isChecked(IDC_RES_800));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(IDC_RES_1024);
    EXPECT_TRUE(logic.isChecked(IDC_RES_1024));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(IDC_RES_640);
    EXPECT_TRUE(logic.isChecked(IDC_RES_640));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(IDC_RES_640);
    EXPECT_TRUE(logic.isChecked(IDC_RES_640));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    logic.accept();
    EXPECT_EQ(stored("Resolution"), 0);
    EXPECT_FALSE(logic.groupBoxClicked(IDC_TRAILS));
}

TEST_F(SettingsDialogLogicTest, DesktopIsTheFourthChoiceOfTheGroup) {
    openWith("Resolution", 1);
    click(IDC_RES_DESKTOP);
    EXPECT_TRUE(logic.isChecked(IDC_RES_DESKTOP));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(IDC_RES_DESKTOP);
    EXPECT_TRUE(logic.isChecked(IDC_RES_DESKTOP));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    logic.accept();
    EXPECT_EQ(stored("Resolution"), 3);
    click(IDC_RES_1024);
    EXPECT_FALSE(logic.isChecked(IDC_RES_DESKTOP));
    logic.accept();
    EXPECT_EQ(stored("Resolution"), 2);
}

// The value 7 checks no box, so OK has no choice to store and writes the old number back.
TEST_F(SettingsDialogLogicTest, OkWithoutResolutionKeepsIt) {
    openWith("Resolution", 7);
    logic.accept();
    EXPECT_EQ(stored("Resolution"), 7);
}

TEST_F(SettingsDialogLogicTest, OkWritesAllElevenValuesEvenUnchanged) {
    openWith();
    logic.accept();
    EXPECT_EQ(keys.productValueCount(), 11u);
    EXPECT_EQ(stored("Show Background"), 1);
    EXPECT_EQ(stored("Background Number"), 7);
    EXPECT_EQ(stored("Small Star Speed"), 1);
    EXPECT_EQ(stored("Small Star Number"), 300);
    EXPECT_EQ(stored("Large Star Number"), 4);
    EXPECT_EQ(stored("Show Trails"), 1);
    EXPECT_EQ(stored("Resolution"), 3);
    EXPECT_EQ(stored("PlayMP3"), 0);
    EXPECT_EQ(stored("RepeatMP3"), 0);
    EXPECT_EQ(stored("Random"), 0);
    EXPECT_EQ(stored("Move Random"), 1);
}

TEST_F(SettingsDialogLogicTest, OkStoresEveryFlagFromItsBox) {
    openWith();
    for (int box : {IDC_SHOW_BACKGROUND, IDC_TRAILS, IDC_MOVE_RANDOMLY}) {
        logic.setChecked(box, false);
    }
    for (int box : {IDC_PLAY_MUSIC, IDC_REPEAT_PLAYLIST, IDC_RANDOM_BACKGROUND}) {
        logic.setChecked(box, true);
    }
    logic.accept();
    EXPECT_EQ(stored("Show Background"), 0);
    EXPECT_EQ(stored("Show Trails"), 0);
    EXPECT_EQ(stored("Move Random"), 0);
    EXPECT_EQ(stored("PlayMP3"), 1);
    EXPECT_EQ(stored("RepeatMP3"), 1);
    EXPECT_EQ(stored("Random"), 1);
}

TEST_F(SettingsDialogLogicTest, ChangesWithoutOkWriteNothing) {
    openWith();
    logic.setChecked(IDC_PLAY_MUSIC, true);
    click(IDC_RES_1024);
    logic.select(IDC_SMALL_STAR_NUMBER, 0);
    EXPECT_EQ(keys.keys.count(kOwn), 0u);
    EXPECT_EQ(settings.playMusic, 0);
    EXPECT_EQ(settings.resolution, 3);
    EXPECT_EQ(settings.smallStarNumber, 300);
}

// Both ids name controls of the dialog, but one is no check box and the other no combo box.
// Setting them has to be ignored without an error.
TEST_F(SettingsDialogLogicTest, UnknownControlsAreNeitherCheckedNorSelected) {
    openWith();
    logic.setChecked(Logic::kPlaylist, true);
    EXPECT_FALSE(logic.isChecked(Logic::kPlaylist));
    logic.select(Logic::kReadMe, 1);
    EXPECT_EQ(logic.selection(Logic::kReadMe), Logic::kNoSelection);
    EXPECT_NE(std::strlen(Logic::readMeText()), 0u);
}

}  // namespace
}  // namespace zenlith
