#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "resources/resource_ids.h"
#include "settings/saver_settings.h"
#include "settings/setting_catalogue.h"
#include "settings/settings_store.h"

namespace zenlith {

namespace settings_dialog_controls {

// A check box, or the buttons of a choice.
constexpr std::size_t buttonsOf(const SettingDescription& setting) {
    return setting.dialog.kind == DialogKind::CheckBox ? 1 : setting.dialog.buttons.size();
}

constexpr std::size_t buttonCount() {
    std::size_t count = 0;
    for (const SettingDescription& setting : kSettings) count += buttonsOf(setting);
    return count;
}

constexpr std::size_t listCount() {
    std::size_t count = 0;
    for (const SettingDescription& setting : kSettings) {
        count += setting.dialog.kind == DialogKind::DropDownList ? 1 : 0;
    }
    return count;
}

}  // namespace settings_dialog_controls

// The settings dialog without its widgets: the state of its check boxes,
// radio buttons and drop-down lists, what they show when the dialog opens,
// how a group of check boxes acts as one choice, and what OK stores; every
// setting's control comes from the catalogue. A view (the Windows dialog, a
// test) shows this state and reports the user's changes back before it asks
// for a decision.
class SettingsDialogLogic {
  public:
    // The push buttons of the dialog template.
    enum Control : int {
        kOk = 1,
        kCancel = 2,
        kPlaylist = IDC_PLAYLIST,
        kReadMe = IDC_README,
    };

    // Every two-state control (check boxes, radio buttons, grouped boxes),
    // in the catalogue's order.
    static constexpr auto kButtons = [] {
        std::array<int, settings_dialog_controls::buttonCount()> buttons{};
        std::size_t next = 0;
        for (const SettingDescription& setting : kSettings) {
            if (setting.dialog.kind == DialogKind::CheckBox) {
                buttons[next++] = setting.dialog.control;
            } else {
                for (const int button : setting.dialog.buttons) buttons[next++] = button;
            }
        }
        return buttons;
    }();
    // Every drop-down list.
    static constexpr auto kCombos = [] {
        std::array<int, settings_dialog_controls::listCount()> lists{};
        std::size_t next = 0;
        for (const SettingDescription& setting : kSettings) {
            if (setting.dialog.kind == DialogKind::DropDownList) {
                lists[next++] = setting.dialog.control;
            }
        }
        return lists;
    }();
    static constexpr int kNoSelection = -1;

    SettingsDialogLogic(SaverSettings& settings, SettingsStore& store)
        : settings_(settings), store_(store) {
        selected_.fill(kNoSelection);
    }

    // The items of a drop-down list, in the order they are added.
    static std::span<const char* const> comboItems(int combo);
    // Control states from the settings record (the dialog opens).
    void open();

    bool isChecked(int button) const;
    void setChecked(int button, bool checked);
    int selection(int combo) const;
    void select(int combo, int index);

    // Whether the button is a box of a check-box group.
    static bool isGroupBox(int button);
    // A click on a box of a check-box group, after the box toggled itself:
    // the clicked box ends checked, the others of its group clear. False for
    // other controls.
    bool groupBoxClicked(int button);
    // OK: the controls into the record, then the store; what the store
    // answered.
    StoreError accept();

    // The settings dialog's information text.
    static const char* readMeText();

  private:
    static int buttonIndex(int button);
    static int comboIndex(int combo);
    static const SettingDescription* listSetting(int combo);
    static const SettingDescription* groupOf(int button);
    static int matchingItem(const SettingDescription& setting, std::int32_t value);
    // The selected item's decimal value; false without a selection.
    bool selectedValue(const SettingDescription& setting, std::int32_t& value) const;

    SaverSettings& settings_;
    SettingsStore& store_;

    // One state per entry of kButtons, one selection per entry of kCombos.
    std::array<bool, kButtons.size()> checked_{};
    std::array<int, kCombos.size()> selected_{};
};

}  // namespace zenlith
