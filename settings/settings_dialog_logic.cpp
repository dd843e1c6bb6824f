/*
 * Holds the dialog's control states apart from the settings record while the user edits. open()
 * fills them from the record, the view reports changes through setChecked(), select() and
 * resolutionClicked(), and accept() carries them back into the record, the scene and the repeat
 * flag before it has the store write. The record does not change before accept(), so dropping the
 * dialog needs no undo. States are kept by position in kButtons and kCombos, and the tables below
 * link controls to record fields and stored numbers.
 */
#include "settings/settings_dialog_logic.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace zenlith {

namespace {

// These texts are also the data: matchingItem() compares their leading characters and
// selectedValue() parses them back to a number, so each must be plain decimal digits.
constexpr std::array<const char*, 4> kSmallStarNumbers = {"100", "200", "300", "400"};
constexpr std::array<const char*, 6> kSpeeds = {"0", "1", "2", "3", "4", "5"};
constexpr std::array<const char*, 8> kLargeStarNumbers = {"1", "2", "3", "4", "5", "6", "7", "8"};

// Ties a radio button to the number stored for it. The two follow no common order: kClouds stores
// 0, kSmooth 2 and kLightning 4.
struct BackgroundButton {
    int button;
    std::int32_t number;
};

// In the order OK looks for the first checked one.
constexpr std::array<BackgroundButton, 8> kBackgroundButtons = {{
    {SettingsDialogLogic::kLightning, 4},
    {SettingsDialogLogic::kClouds, 0},
    {SettingsDialogLogic::kWhiteNebula, 1},
    {SettingsDialogLogic::kDeepBlue, 3},
    {SettingsDialogLogic::kSmooth, 2},
    {SettingsDialogLogic::kPlasma, 5},
    {SettingsDialogLogic::kLiquidRed, 6},
    {SettingsDialogLogic::kLiquidMulti, 7},
}};

// Ties a check box to its record field through a member pointer, so that open() and accept() can
// walk one table in opposite directions.
struct FlagButton {
    int button;
    std::int32_t SaverSettings::*field;
};

// A button listed here must also be in kButtons: without a slot there, setChecked() drops its
// state, isChecked() answers false and accept() would store 0.
constexpr std::array<FlagButton, 6> kFlagButtons = {{
    {SettingsDialogLogic::kShowBackground, &SaverSettings::showBackground},
    {SettingsDialogLogic::kTrails, &SaverSettings::showTrails},
    {SettingsDialogLogic::kPlayMusic, &SaverSettings::playMusic},
    {SettingsDialogLogic::kRepeatPlaylist, &SaverSettings::repeatPlaylist},
    {SettingsDialogLogic::kRandomBackground, &SaverSettings::randomBackground},
    {SettingsDialogLogic::kMoveRandomly, &SaverSettings::moveRandom},
}};

}  // namespace

// The spans refer to constant tables with static lifetime, so they stay valid. An unknown id gives
// an empty span, in which matchingItem() finds nothing.
std::span<const char* const> SettingsDialogLogic::comboItems(int combo) {
    switch (combo) {
        case kSmallStarNumber:
            return kSmallStarNumbers;
        case kSmallStarSpeed:
            return kSpeeds;
        case kLargeStarNumber:
            return kLargeStarNumbers;
        default:
            return {};
    }
}

// The position in kButtons is also the slot in checked_. Callers must test for -1 before they use
// it as an index.
int SettingsDialogLogic::buttonIndex(int button) {
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (kButtons[i] == button) return static_cast<int>(i);
    }
    return -1;
}

int SettingsDialogLogic::comboIndex(int combo) {
    for (std::size_t i = 0; i < kCombos.size(); ++i) {
        if (kCombos[i] == combo) return static_cast<int>(i);
    }
    return -1;
}

// An id outside kButtons reads as unchecked.
bool SettingsDialogLogic::isChecked(int button) const {
    const int index = buttonIndex(button);
    return index >= 0 && checked_[static_cast<std::size_t>(index)];
}

void SettingsDialogLogic::setChecked(int button, bool checked) {
    const int index = buttonIndex(button);
    if (index >= 0) checked_[static_cast<std::size_t>(index)] = checked;
}

int SettingsDialogLogic::selection(int combo) const {
    const int index = comboIndex(combo);
    return index >= 0 ? selected_[static_cast<std::size_t>(index)] : kNoSelection;
}

// Turns an item outside the list into kNoSelection. As selected_ changes nowhere else,
// selectedValue() can index the items without a range check of its own.
void SettingsDialogLogic::select(int combo, int item) {
    const int index = comboIndex(combo);
    if (index < 0) return;
    const int count = static_cast<int>(comboItems(combo).size());
    selected_[static_cast<std::size_t>(index)] = item >= 0 && item < count ? item : kNoSelection;
}

int SettingsDialogLogic::matchingItem(int combo, std::int32_t value) {
    // The first item that begins with the value's decimal text, as a list
    // box's prefix search finds it: 1 selects "100".
    char text[16];
    // The longest text, "-2147483648", takes 12 bytes with its NUL, so 16 are enough.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    const std::size_t length = std::strlen(text);
    const auto items = comboItems(combo);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Compares only as many characters as the value has: 30 finds "300", while 250 and 1000
        // find nothing.
        if (std::strncmp(items[i], text, length) == 0) return static_cast<int>(i);
    }
    return kNoSelection;
}

// Without a selection value is not written, which is how accept() keeps a stored number the list
// could not show.
bool SettingsDialogLogic::selectedValue(int combo, std::int32_t& value) const {
    const int item = selection(combo);
    if (item == kNoSelection) return false;
    const char* text = comboItems(combo)[static_cast<std::size_t>(item)];
    const char* end = text + std::strlen(text);
    return std::from_chars(text, end, value).ec == std::errc{};
}

void SettingsDialogLogic::open() {
    // Needed because the background loop below only sets buttons and never clears one; a second
    // open() would otherwise keep the earlier choice checked too.
    checked_.fill(false);
    for (std::size_t i = 0; i < kResolutionButtons.size(); ++i) {
        setChecked(kResolutionButtons[i], settings_.resolution == static_cast<std::int32_t>(i));
    }
    for (const FlagButton& flag : kFlagButtons) {
        setChecked(flag.button, settings_.*flag.field != 0);
    }
    // A number outside 0 to 7 leaves all eight buttons clear, and accept() then keeps that number.
    for (const BackgroundButton& background : kBackgroundButtons) {
        if (background.number == settings_.backgroundNumber) setChecked(background.button, true);
    }
    // A stored 250 matches no item and survives OK unchanged, but a stored 1 selects "100", so OK
    // stores 100.
    select(kSmallStarNumber, matchingItem(kSmallStarNumber, settings_.smallStarNumber));
    select(kSmallStarSpeed, matchingItem(kSmallStarSpeed, settings_.smallStarSpeedIndex));
    select(kLargeStarNumber, matchingItem(kLargeStarNumber, settings_.largeStarNumber));
}

bool SettingsDialogLogic::resolutionClicked(int button) {
    bool isResolution = false;
    // Membership is settled before anything changes, so that a click on another control cannot
    // clear the group.
    for (const int box : kResolutionButtons) isResolution = isResolution || box == button;
    if (!isResolution) return false;
    // The boxes are check boxes that act as one group of radio buttons: a
    // click on the checked box leaves it checked.
    for (const int box : kResolutionButtons) setChecked(box, box == button);
    return true;
}

// Copies the controls into the record first, then into the mirrors, and writes last, since the
// store takes its values from both.
void SettingsDialogLogic::accept() {
    for (const FlagButton& flag : kFlagButtons) {
        settings_.*flag.field = isChecked(flag.button) ? 1 : 0;
    }
    // The last checked box wins; none keeps the old value.
    for (std::size_t i = 0; i < kResolutionButtons.size(); ++i) {
        if (isChecked(kResolutionButtons[i])) settings_.resolution = static_cast<std::int32_t>(i);
    }
    // The first checked button in table order wins, and the break keeps later ones from replacing
    // it.
    for (const BackgroundButton& background : kBackgroundButtons) {
        if (isChecked(background.button)) {
            settings_.backgroundNumber = background.number;
            break;
        }
    }
    scene_.backgroundNumber = settings_.backgroundNumber;
    // Must come before writeSettings(), which takes "RepeatMP3" from this flag and not from the
    // record.
    repeatFlag_ = settings_.repeatPlaylist != 0;
    // A list without a selection (its stored value matched no item) keeps
    // the stored value rather than inventing one.
    selectedValue(kSmallStarNumber, settings_.smallStarNumber);
    selectedValue(kSmallStarSpeed, settings_.smallStarSpeedIndex);
    selectedValue(kLargeStarNumber, settings_.largeStarNumber);
    store_.writeSettings();
}

const char* SettingsDialogLogic::readMeText() {
    return "Zenlith2 GL\r\n\r\n"
           "A starfield screen saver drawn with OpenGL: a textured or animated background, "
           "hundreds of drifting small stars and up to eight big glowing stars with trails.\r\n\r\n"
           "Background: the picture behind the stars; \"Random background\" picks one of the "
           "first seven at every start.\r\n"
           "Big Stars: how many big stars glide over the screen, whether they leave trails and "
           "whether they are steered at random.\r\n"
           "Small Stars: how many small stars drift by, and how fast.\r\n"
           "Resolution: the screen size while the saver runs; \"Desktop\" keeps the "
           "screen as it is and draws the picture at its own size.\r\n"
           "MP3s/CDs: plays the playlist while the saver runs. \"Playlist...\" opens the "
           "playlist editor: pick files and press Add, insert CD tracks, reorder them, and "
           "press Save List to make the list the one the saver plays.\r\n\r\n"
           "The saver ends on a key, a mouse button or a large mouse movement.";
}

}  // namespace zenlith
