#include "app/win32/win32_settings_dialog.h"

#include "app/win32/win32_dialog_placement.h"
#include "app/win32/win32_playlist_editor_dialog.h"
#include "resources/resource_ids.h"

namespace zenlith {

INT_PTR Win32SettingsDialog::run(HWND owner) {
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ZENLITH_DIALOG_SETTINGS), owner,
                        &procedure, reinterpret_cast<LPARAM>(this));
    return result < 0 ? 0 : result;
}

INT_PTR CALLBACK Win32SettingsDialog::procedure(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reinterpret_cast<Win32SettingsDialog*>(lParam)->initialize(dialog);
        centreDialog(dialog);
        return TRUE;  // the system sets the focus
    }
    auto* self = reinterpret_cast<Win32SettingsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (self == nullptr) return FALSE;
    if (message == WM_COMMAND) {
        return self->command(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    }
    return FALSE;
}

void Win32SettingsDialog::initialize(HWND dialog) {
    logic_.open();
    showButtons(dialog);
    for (const int combo : SettingsDialogLogic::kCombos) {
        for (const char* item : SettingsDialogLogic::comboItems(combo)) {
            SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        // The logic's index is the item's place in the control: the one
        // sorted list's items are already in sorted order.
        SendDlgItemMessageA(dialog, combo, CB_SETCURSEL,
                            static_cast<WPARAM>(logic_.selection(combo)), 0);
    }
}

void Win32SettingsDialog::showButtons(HWND dialog) const {
    for (const int button : SettingsDialogLogic::kButtons) {
        CheckDlgButton(dialog, button, logic_.isChecked(button) ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Win32SettingsDialog::readControls(HWND dialog) {
    for (const int button : SettingsDialogLogic::kButtons) {
        logic_.setChecked(button, IsDlgButtonChecked(dialog, button) == BST_CHECKED);
    }
    for (const int combo : SettingsDialogLogic::kCombos) {
        const LRESULT item = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
        logic_.select(combo,
                      item == CB_ERR ? SettingsDialogLogic::kNoSelection : static_cast<int>(item));
    }
}

bool Win32SettingsDialog::command(HWND dialog, int id, int notification) {
    switch (id) {
        case SettingsDialogLogic::kOk:
            readControls(dialog);
            // A store that fails is not told: the dialog shows no message of
            // its own, and the saver starts with what was stored before.
            logic_.accept();
            EndDialog(dialog, SettingsDialogLogic::kOk);
            return true;
        case SettingsDialogLogic::kCancel:
            EndDialog(dialog, SettingsDialogLogic::kCancel);
            return true;
        case SettingsDialogLogic::kPlaylist:
            editor_.run(dialog);
            return true;
        case SettingsDialogLogic::kReadMe:
            DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ZENLITH_DIALOG_README),
                            dialog, &readMeProcedure, 0);
            return true;
        default:
            // A box of a check-box group ("Resolution"): the logic keeps the
            // group to one choice.
            if (notification != BN_CLICKED || !SettingsDialogLogic::isGroupBox(id)) return false;
            readControls(dialog);
            logic_.groupBoxClicked(id);
            showButtons(dialog);
            return true;
    }
}

INT_PTR CALLBACK Win32SettingsDialog::readMeProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                      LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextA(dialog, IDC_README_TEXT, SettingsDialogLogic::readMeText());
            centreDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace zenlith
