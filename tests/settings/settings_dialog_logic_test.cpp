/*
 * Checks the settings dialog's logic without a window, against a key store in memory. Each test
 * puts a stored value in place if it needs one, runs the start-up reads and opens the dialog, then
 * changes boxes and selections and presses OK through accept. The results are read back from the
 * raw bytes in the store, from the settings and scene objects that the store and the logic share,
 * or from the controls themselves. Stored numbers that fit no control are covered as well, since
 * OK has to keep them.
 */
#include "settings/settings_dialog_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "tests/settings/memory_key_store.h"

namespace zenlith {
namespace {

using Logic = SettingsDialogLogic;
constexpr const char* kOwn = SettingsStore::kOwnKey;

class SettingsDialogLogicTest : public ::testing::Test {
  protected:
    // Start-up as the configure run does it, then the dialog opens.
    void openWith(const std::string& name = "", std::uint32_t value = 0) {
        // An empty name stores nothing, so the own key does not exist and the dialog opens on the
        // defaults.
        if (!name.empty()) keys.putNumber(kOwn, name, value);
        store.readSystemSaverSettings();
        // The defaults have to be set before the own settings are read; the other way round they
        // would replace the stored number.
        settings.setDefaults();
        store.readSettings();
        logic.open();
    }
    // Reads a value's first four bytes as a signed number, so a stored 0xFFFFFFFF comes back as
    // -1. The at calls throw if the key or name is missing, which fails the test instead of
    // quietly adding an empty entry.
    std::int32_t stored(const std::string& name) const {
        const auto& value = keys.keys.at(kOwn).at(name);
        std::int32_t number = 0;
        std::memcpy(&number, value.data.data(), sizeof number);
        return number;
    }
    std::string comboText(int combo) const {
        const int item = logic.selection(combo);
        // No selection gives an empty text, which no combo item has, so one comparison covers both
        // cases.
        return item < 0 ? "" : Logic::comboItems(combo)[static_cast<std::size_t>(item)];
    }
    // A click on an auto check box: it toggles, then the dialog hears of it.
    void click(int box) {
        // The box changes before the logic hears of the click. A click on the checked resolution
        // box therefore arrives with that box unchecked, and the logic has to check it again.
        logic.setChecked(box, !logic.isChecked(box));
        logic.resolutionClicked(box);
    }
    int checkedResolutionBoxes() const {
        int checked = 0;
        for (const int box : Logic::kResolutionButtons) checked += logic.isChecked(box) ? 1 : 0;
        return checked;
    }

    testing::MemoryKeyStore keys;
    SaverSettings settings;
    SceneParameters scene;
    PlaylistPath playlistPath{};
    RepeatFlag repeatFlag{false};
    // Members are built in the order they are declared, so the store has to come after the objects
    // it works on, and the logic after the store.
    SettingsStore store{keys, settings, scene, playlistPath, repeatFlag};
    Logic logic{settings, scene, repeatFlag, store};
};

// With nothing stored, the boxes and combos show what setDefaults left in the settings. The second
// list makes sure that no further box is checked along with them.
TEST_F(SettingsDialogLogicTest, DefaultsShowTheStartValues) {
    openWith();
    for (int box : {Logic::kLiquidMulti, Logic::kShowBackground, Logic::kTrails,
                    Logic::kMoveRandomly, Logic::kResolutionDesktop}) {
        EXPECT_TRUE(logic.isChecked(box)) << box;
    }
    for (int box :
         {Logic::kLightning, Logic::kClouds, Logic::kPlasma, Logic::kLiquidRed, Logic::kSmooth,
          Logic::kWhiteNebula, Logic::kDeepBlue, Logic::kRandomBackground, Logic::kPlayMusic,
          Logic::kRepeatPlaylist, Logic::kResolution640, Logic::kResolution800,
          Logic::kResolution1024}) {
        EXPECT_FALSE(logic.isChecked(box)) << box;
    }
    EXPECT_EQ(comboText(Logic::kSmallStarNumber), "300");
    EXPECT_EQ(comboText(Logic::kSmallStarSpeed), "1");
    EXPECT_EQ(comboText(Logic::kLargeStarNumber), "4");
}

TEST_F(SettingsDialogLogicTest, ComboItemsInOrder) {
    const auto small = Logic::comboItems(Logic::kSmallStarNumber);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_STREQ(small[0], "100");
    EXPECT_STREQ(small[3], "400");
    EXPECT_EQ(Logic::comboItems(Logic::kSmallStarSpeed).size(), 6u);
    const auto large = Logic::comboItems(Logic::kLargeStarNumber);
    ASSERT_EQ(large.size(), 8u);
    EXPECT_STREQ(large[7], "8");
    // A control that is not a combo box has an empty item list.
    EXPECT_TRUE(Logic::comboItems(Logic::kOk).empty());
}

// Pairs a stored background number with the radio button that stands for it. The numbers do not
// follow the order of the buttons: 0 is Clouds and 7 is Liquid Multi.
struct BackgroundCase {
    std::uint32_t number;
    int button;  // 0: none checked
};

// The test framework finds this function by its name and uses it to show the parameter; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const BackgroundCase& c, std::ostream* out) { *out << "background " << c.number; }

class BackgroundRadioTest : public SettingsDialogLogicTest,
                            public ::testing::WithParamInterface<BackgroundCase> {};

// OK without a change has to give back the number that was read, both in the store and in the
// scene.
TEST_P(BackgroundRadioTest, StoredNumberChecksItsButtonAndOkStoresIt) {
    openWith("Background Number", GetParam().number);
    int checked = 0;
    for (int box : {Logic::kLiquidMulti, Logic::kLightning, Logic::kClouds, Logic::kPlasma,
                    Logic::kLiquidRed, Logic::kSmooth, Logic::kWhiteNebula, Logic::kDeepBlue}) {
        checked += logic.isChecked(box);
        if (box == GetParam().button) {
            EXPECT_TRUE(logic.isChecked(box));
        }
    }
    // The count catches a second button that is checked by mistake. For number 9 it has to be 0.
    EXPECT_EQ(checked, GetParam().button == 0 ? 0 : 1);
    logic.accept();
    EXPECT_EQ(stored("Background Number"), static_cast<std::int32_t>(GetParam().number));
    EXPECT_EQ(scene.backgroundNumber, static_cast<int>(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(
    AllNumbers, BackgroundRadioTest,
    ::testing::Values(BackgroundCase{0, Logic::kClouds}, BackgroundCase{1, Logic::kWhiteNebula},
                      BackgroundCase{2, Logic::kSmooth}, BackgroundCase{3, Logic::kDeepBlue},
                      BackgroundCase{4, Logic::kLightning}, BackgroundCase{5, Logic::kPlasma},
                      BackgroundCase{6, Logic::kLiquidRed}, BackgroundCase{7, Logic::kLiquidMulti},
                      // No button: OK keeps the number.
                      BackgroundCase{9, 0}));

// Two backgrounds are checked at once here. Deep Blue (3) has to win over Liquid Multi (7),
// although Liquid Multi was set first.
TEST_F(SettingsDialogLogicTest, OkTakesTheFirstCheckedBackgroundInItsOrder) {
    openWith();
    logic.setChecked(Logic::kLiquidMulti, true);
    logic.setChecked(Logic::kDeepBlue, true);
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

void PrintTo(const ComboCase& c, std::ostream* out) { *out << c.name << " " << c.value; }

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
    ::testing::Values(ComboCase{"Small Star Number", 200, Logic::kSmallStarNumber, "200", 200},
                      // "1" is a prefix of "100": OK stores 100.
                      ComboCase{"Small Star Number", 1, Logic::kSmallStarNumber, "100", 100},
                      // Nothing matches: nothing selected, OK keeps 250.
                      ComboCase{"Small Star Number", 250, Logic::kSmallStarNumber, "", 250},
                      ComboCase{"Small Star Number", 0xFFFFFFFF, Logic::kSmallStarNumber, "", -1},
                      ComboCase{"Small Star Speed", 0, Logic::kSmallStarSpeed, "0", 0},
                      ComboCase{"Small Star Speed", 5, Logic::kSmallStarSpeed, "5", 5},
                      ComboCase{"Small Star Speed", 9, Logic::kSmallStarSpeed, "", 9},
                      ComboCase{"Large Star Number", 8, Logic::kLargeStarNumber, "8", 8},
                      ComboCase{"Large Star Number", 0, Logic::kLargeStarNumber, "", 0}));

// Selections are item positions, while the store gets the number that the item shows: position 3
// of 100, 200, 300, 400 is stored as 400, and position 0 of the large star list as 1.
TEST_F(SettingsDialogLogicTest, OkStoresTheChangedSelection) {
    openWith();
    logic.select(Logic::kSmallStarNumber, 3);
    logic.select(Logic::kSmallStarSpeed, 5);
    logic.select(Logic::kLargeStarNumber, 0);
    logic.accept();
    EXPECT_EQ(stored("Small Star Number"), 400);
    EXPECT_EQ(stored("Small Star Speed"), 5);
    EXPECT_EQ(stored("Large Star Number"), 1);
}

TEST_F(SettingsDialogLogicTest, SelectOutsideTheItemsClearsTheSelection) {
    openWith();
    // The speed list has six items, at positions 0 to 5, so 6 is the first position past its end.
    logic.select(Logic::kSmallStarSpeed, 6);
    EXPECT_EQ(logic.selection(Logic::kSmallStarSpeed), Logic::kNoSelection);
    logic.select(Logic::kSmallStarSpeed, -3);
    EXPECT_EQ(logic.selection(Logic::kSmallStarSpeed), Logic::kNoSelection);
}

TEST_F(SettingsDialogLogicTest, StoredResolutionChecksItsBox) {
    // Stored values 0 to 2 are the three display modes as ever, 3 the desktop;
    // any other value checks none.
    for (std::uint32_t value : {0u, 1u, 2u, 3u, 4u, 0xffffffffu}) {
        // Removes the value of the round before. The same logic object is opened again each time,
        // so opening also has to clear the box that was checked before.
        keys.keys.clear();
        openWith("Resolution", value);
        for (std::uint32_t box = 0; box < Logic::kResolutionButtons.size(); ++box) {
            // A button's position in the list is its stored value. The values 4 and 0xffffffff
            // equal no position, so every box has to be unchecked for them.
            EXPECT_EQ(logic.isChecked(Logic::kResolutionButtons[box]), value == box) << value;
        }
    }
}

// Check boxes do not exclude each other by themselves, so the logic has to clear the others and
// keep the clicked one. The count after each click shows that exactly one stays checked.
TEST_F(SettingsDialogLogicTest, ResolutionBoxesActAsOneGroup) {
    openWith();
    click(Logic::kResolution800);
    EXPECT_TRUE(logic.isChecked(Logic::kResolution800));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    // A click on the checked box leaves it checked.
    click(Logic::kResolution800);
    EXPECT_TRUE(logic.isChecked(Logic::kResolution800));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(Logic::kResolution1024);
    EXPECT_TRUE(logic.isChecked(Logic::kResolution1024));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(Logic::kResolution640);
    EXPECT_TRUE(logic.isChecked(Logic::kResolution640));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(Logic::kResolution640);
    EXPECT_TRUE(logic.isChecked(Logic::kResolution640));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    logic.accept();
    // 640 is the first button of the group, so its choice is stored as 0.
    EXPECT_EQ(stored("Resolution"), 0);
    // The false result tells the caller that the box does not belong to the group.
    EXPECT_FALSE(logic.resolutionClicked(Logic::kTrails));
}

// Starts from a stored 1 so that choosing the desktop is a real change. The second accept shows
// that the same open dialog can store again after another click.
TEST_F(SettingsDialogLogicTest, DesktopIsTheFourthChoiceOfTheGroup) {
    openWith("Resolution", 1);
    click(Logic::kResolutionDesktop);
    EXPECT_TRUE(logic.isChecked(Logic::kResolutionDesktop));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    click(Logic::kResolutionDesktop);
    EXPECT_TRUE(logic.isChecked(Logic::kResolutionDesktop));
    EXPECT_EQ(checkedResolutionBoxes(), 1);
    logic.accept();
    EXPECT_EQ(stored("Resolution"), 3);
    click(Logic::kResolution1024);
    EXPECT_FALSE(logic.isChecked(Logic::kResolutionDesktop));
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
    const auto& values = keys.keys.at(kOwn);
    // Nothing was stored before, so all eleven entries come from this one OK. The playlist is not
    // among them.
    EXPECT_EQ(values.size(), 11u);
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

// Every flag is set to the opposite of its default, so a flag that OK failed to take from its box
// would show up as the old value.
TEST_F(SettingsDialogLogicTest, OkStoresEveryFlagFromItsBoxAndMirrorsRepeat) {
    openWith();
    for (int box : {Logic::kShowBackground, Logic::kTrails, Logic::kMoveRandomly}) {
        logic.setChecked(box, false);
    }
    for (int box : {Logic::kPlayMusic, Logic::kRepeatPlaylist, Logic::kRandomBackground}) {
        logic.setChecked(box, true);
    }
    logic.accept();
    EXPECT_EQ(stored("Show Background"), 0);
    EXPECT_EQ(stored("Show Trails"), 0);
    EXPECT_EQ(stored("Move Random"), 0);
    EXPECT_EQ(stored("PlayMP3"), 1);
    EXPECT_EQ(stored("RepeatMP3"), 1);
    EXPECT_EQ(stored("Random"), 1);
    EXPECT_TRUE(repeatFlag);
}

TEST_F(SettingsDialogLogicTest, ChangesWithoutOkWriteNothing) {
    openWith();
    logic.setChecked(Logic::kPlayMusic, true);
    click(Logic::kResolution1024);
    logic.select(Logic::kSmallStarNumber, 0);
    // Uses count because the index operator would create the very key whose absence is checked.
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
