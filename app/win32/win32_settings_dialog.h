#pragma once

#include <windows.h>

#include "settings/settings_dialog_logic.h"

namespace zenlith {

class Win32PlaylistEditorDialog;

// The settings dialog (template 122) and its information box (149) on
// Win32: the controls show the logic's state and report the user's changes
// to it; every decision is the logic's.
class Win32SettingsDialog {
  public:
    Win32SettingsDialog(SettingsDialogLogic& logic, Win32PlaylistEditorDialog& editor)
        : logic_(logic), editor_(editor) {}

    // Runs the dialog modally; 1 after OK, 2 after Cancel (0 when it could
    // not be shown).
    INT_PTR run(HWND owner);

  private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK readMeProcedure(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    void initialize(HWND dialog);
    void showButtons(HWND dialog) const;
    void readControls(HWND dialog);
    bool command(HWND dialog, int id, int notification);

    SettingsDialogLogic& logic_;
    Win32PlaylistEditorDialog& editor_;
};

}  // namespace zenlith
