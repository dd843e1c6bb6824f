#include "settings/settings_dialog_logic.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace zenlith {

std::span<const char* const> SettingsDialogLogic::comboItems(int combo) {
    const SettingDescription* setting = listSetting(combo);
    return setting != nullptr ? setting->dialog.items : std::span<const char* const>{};
}

const SettingDescription* SettingsDialogLogic::listSetting(int combo) {
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.dialog.kind == DialogKind::DropDownList && setting.dialog.control == combo) {
            return &setting;
        }
    }
    return nullptr;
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

int SettingsDialogLogic::matchingItem(const SettingDescription& setting, std::int32_t value) {
    // The first item that begins with the value's decimal text, as a list
    // box's prefix search finds it: 1 selects "100".
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    const std::size_t length = std::strlen(text);
    const auto items = setting.dialog.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::strncmp(items[i], text, length) == 0) return static_cast<int>(i);
    }
    return kNoSelection;
}

bool SettingsDialogLogic::selectedValue(const SettingDescription& setting,
                                        std::int32_t& value) const {
    const int item = selection(setting.dialog.control);
    if (item == kNoSelection) return false;
    const char* text = setting.dialog.items[static_cast<std::size_t>(item)];
    const char* end = text + std::strlen(text);
    return std::from_chars(text, end, value).ec == std::errc{};
}

void SettingsDialogLogic::open() {
    checked_.fill(false);
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        const std::int32_t value = setting.field != nullptr ? settings_.*setting.field : 0;
        switch (setting.dialog.kind) {
            case DialogKind::CheckBox:
                setChecked(setting.dialog.control, value != 0);
                break;
            case DialogKind::RadioButtons:
            case DialogKind::CheckBoxGroup:
                // A value without a button checks none.
                for (std::size_t i = 0; i < setting.dialog.buttons.size(); ++i) {
                    setChecked(setting.dialog.buttons[i], value == static_cast<std::int32_t>(i));
                }
                break;
            case DialogKind::DropDownList:
                select(setting.dialog.control, matchingItem(setting, value));
                break;
            case DialogKind::None:
                break;
        }
    }
}

const SettingDescription* SettingsDialogLogic::groupOf(int button) {
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.dialog.kind != DialogKind::CheckBoxGroup) continue;
        const auto buttons = setting.dialog.buttons;
        if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) return &setting;
    }
    return nullptr;
}

bool SettingsDialogLogic::isGroupBox(int button) {
    return groupOf(button) != nullptr;
}

bool SettingsDialogLogic::groupBoxClicked(int button) {
    const SettingDescription* group = groupOf(button);
    if (group == nullptr) return false;
    // Check boxes that act as one group of radio buttons: a click on the
    // checked box leaves it checked.
    for (const int box : group->dialog.buttons) setChecked(box, box == button);
    return true;
}

StoreError SettingsDialogLogic::accept() {
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.field == nullptr) continue;
        std::int32_t& field = settings_.*setting.field;
        switch (setting.dialog.kind) {
            case DialogKind::CheckBox:
                field = isChecked(setting.dialog.control) ? 1 : 0;
                break;
            case DialogKind::RadioButtons:
            case DialogKind::CheckBoxGroup:
                // The group shows one choice at most; none checked keeps the
                // value, as a stored value without a button has none.
                for (std::size_t i = 0; i < setting.dialog.buttons.size(); ++i) {
                    if (isChecked(setting.dialog.buttons[i])) {
                        field = static_cast<std::int32_t>(i);
                        break;
                    }
                }
                break;
            case DialogKind::DropDownList:
                // A list without a selection (its stored value matched no
                // item) keeps the stored value rather than inventing one.
                selectedValue(setting, field);
                break;
            case DialogKind::None:
                break;
        }
    }
    return store_.writeSettings();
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
