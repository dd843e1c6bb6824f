#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scene/scene_parameters.h"
#include "settings/saver_settings.h"
#include "settings/settings_store.h"

namespace zenlith {

// The settings dialog without its widgets: the state of its check boxes,
// radio buttons and drop-down lists, what they show when the dialog opens,
// how the resolution boxes act as one group, and what OK stores. A view (the
// Windows dialog, a test) shows this state and reports the user's changes
// back before it asks for a decision.
class SettingsDialogLogic {
  public:
    // Control identifiers of the dialog template.
    enum Control : int {
        kOk = 1,
        kCancel = 2,
        kShowBackground = 1000,
        kWhiteNebula = 1010,
        kDeepBlue = 1012,
        kSmooth = 1013,
        kPlasma = 1014,
        kLightning = 1015,
        kClouds = 1016,
        kLiquidRed = 1017,
        kSmallStarSpeed = 1019,
        kSmallStarNumber = 1020,
        kLargeStarNumber = 1026,
        kTrails = 1028,
        kResolution640 = 1042,
        kResolution800 = 1043,
        kResolution1024 = 1044,
        kPlaylist = 1045,
        kResolutionDesktop = 1046,
        kPlayMusic = 1057,
        kRepeatPlaylist = 1059,
        kRandomBackground = 1060,
        kMoveRandomly = 1061,
        kLiquidMulti = 1062,
        kReadMe = 1063,
    };

    // Every two-state control (check boxes, radio buttons, resolution boxes).
    static constexpr std::array<int, 18> kButtons = {
        kShowBackground, kRandomBackground, kTrails,          kMoveRandomly,
        kPlayMusic,      kRepeatPlaylist,   kResolution640,   kResolution800,
        kResolution1024, kResolutionDesktop, kLiquidMulti,    kLightning,
        kClouds,         kPlasma,           kLiquidRed,       kSmooth,
        kWhiteNebula,    kDeepBlue};
    // The resolution boxes, in the order of the values they stand for (0 to 3).
    static constexpr std::array<int, 4> kResolutionButtons = {kResolution640, kResolution800,
                                                              kResolution1024, kResolutionDesktop};
    static constexpr std::array<int, 3> kCombos = {kSmallStarNumber, kSmallStarSpeed,
                                                   kLargeStarNumber};
    static constexpr int kNoSelection = -1;

    SettingsDialogLogic(SaverSettings& settings, SceneParameters& scene, RepeatFlag& repeatFlag,
                        SettingsStore& store)
        : settings_(settings), scene_(scene), repeatFlag_(repeatFlag), store_(store) {}

    // The items of a drop-down list, in the order they are added.
    static std::span<const char* const> comboItems(int combo);
    // Control states from the settings record (the dialog opens).
    void open();

    bool isChecked(int button) const;
    void setChecked(int button, bool checked);
    int selection(int combo) const;
    void select(int combo, int index);

    // A click on a resolution box, after the box toggled itself: the clicked
    // box ends checked, the others clear. False for other controls.
    bool resolutionClicked(int button);
    // OK: the controls into the record and its mirrors, then the store.
    void accept();

    // The settings dialog's information text.
    static const char* readMeText();

  private:
    static int buttonIndex(int button);
    static int comboIndex(int combo);
    static int matchingItem(int combo, std::int32_t value);
    // The selected item's decimal value; false without a selection.
    bool selectedValue(int combo, std::int32_t& value) const;

    SaverSettings& settings_;
    SceneParameters& scene_;
    RepeatFlag& repeatFlag_;
    SettingsStore& store_;

    // One state per entry of kButtons, one selection per entry of kCombos.
    std::array<bool, kButtons.size()> checked_{};
    std::array<int, kCombos.size()> selected_{kNoSelection, kNoSelection, kNoSelection};
};

}  // namespace zenlith
