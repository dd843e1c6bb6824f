#include "app/win32/win32_playlist_editor_dialog.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/win32/win32_dialog_placement.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_text.h"
#include "resources/resource_ids.h"

namespace zenlith {

namespace {

// The browser's file types, the music the player plays first (MPEG audio
// through its decoder, the rest through MCI's media devices); the list ends
// with an empty description.
constexpr wchar_t kFilter[] =
    L"Music files\0*.mp3;*.mp2;*.mp1;*.mpa;*.flac;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.wma;"
    L"*.wav;*.mid;*.midi;*.rmi;*.aif;*.aiff;*.au\0"
    L"Playlists\0*.lst;*.m3u;*.m3u8;*.pls;*.txt\0"
    L"All files\0*.*\0";

constexpr std::array<int, 3> kEntryButtons = {IDC_EDITOR_RANDOMIZE, IDC_EDITOR_REMOVE,
                                              IDC_EDITOR_SAVE_LIST};

// The entry-properties dialog's texts, in and out.
struct EntryTexts {
    std::string path;
    std::string title;
    std::string lPath;
    std::string iPath;
};

// The row under a drop point in the list's client coordinates; 0 above the
// first row, -1 (the end of the list) below the last one. A report view hits
// a row only over its first column, so the point is moved into that column:
// a drop anywhere along a row lands there.
int rowAt(HWND list, POINT point) {
    RECT first{};
    first.left = LVIR_BOUNDS;
    if (SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) == FALSE) {
        return -1;  // no rows
    }
    if (point.y < first.top) return 0;
    LVHITTESTINFO hit{};
    hit.pt = {(first.left + first.right) / 2, point.y};
    return static_cast<int>(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

std::string itemText(HWND dialog, int id) {
    const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int copied = GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return win32::toUtf8(text);
}

void setItemText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextW(dialog, id, win32::toWide(text).c_str());
}

}  // namespace

void Win32PlaylistEditorDialog::run(HWND owner) {
    // The dialog works in UTF-16 (any file name); the editor in UTF-8.
    fileNames_.assign(PlaylistEditor::kFileNameBufferSize, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = GetModuleHandleW(nullptr);
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileNames_.data();
    dialog.nMaxFile = static_cast<DWORD>(fileNames_.size());
    dialog.lpstrFileTitle = fileTitle_.data();
    dialog.nMaxFileTitle = static_cast<DWORD>(fileTitle_.size());
    dialog.lpstrTitle = L"Edit Playlist";
    dialog.lpstrDefExt = L"MP*";
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                   OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    dialog.lpTemplateName = MAKEINTRESOURCEW(ZENLITH_DIALOG_EDITOR);
    dialog.lpfnHook = &hook;
    dialog.lCustData = reinterpret_cast<LPARAM>(this);
    // Everything happens inside the hook; the dialog's own result means nothing.
    GetOpenFileNameW(&dialog);
    finish();
}

// The dialog's selection (a folder and names, or one path, UTF-16) into the
// editor's file-name buffer as UTF-8; names that do not fit are left out.
void Win32PlaylistEditorDialog::takeFileNames() {
    char* out = editor_.fileNameBuffer();
    const std::size_t room = PlaylistEditor::kFileNameBufferSize;
    std::size_t used = 0;
    const wchar_t* name = fileNames_.data();
    const wchar_t* end = fileNames_.data() + fileNames_.size();
    while (name < end && *name != L'\0') {
        const std::size_t length = std::wcslen(name);
        const std::string text = win32::toUtf8(std::wstring_view(name, length));
        if (used + text.size() + 2 <= room) {
            std::memcpy(out + used, text.data(), text.size());
            used += text.size();
            out[used++] = '\0';
        } else if (used == 0) {
            break;  // not even the folder fits
        }
        name += length + 1;
    }
    out[used] = '\0';
    if (used + 1 < room) out[used + 1] = '\0';
}

UINT_PTR CALLBACK Win32PlaylistEditorDialog::hook(HWND panel, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* dialog = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        auto* self = reinterpret_cast<Win32PlaylistEditorDialog*>(dialog->lCustData);
        SetWindowLongPtrA(panel, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->initialize(panel);
        return TRUE;
    }
    auto* self = reinterpret_cast<Win32PlaylistEditorDialog*>(GetWindowLongPtrA(panel, DWLP_USER));
    if (self == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                self->command(LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == CDN_INITDONE) {
                // The open dialog has taken its final size around the panel.
                centreDialog(GetParent(panel));
                return TRUE;
            }
            if (header->code == CDN_FILEOK) {
                // "Add": the names join the list and the dialog stays open.
                self->takeFileNames();
                self->readSelection();
                self->editor_.add();
                self->afterCommand(false);
                SetWindowLongPtrA(panel, DWLP_MSGRESULT, 1);
                return TRUE;
            }
            if (header->idFrom == IDC_EDITOR_LIST && header->code == NM_DBLCLK) {
                self->command(kEditorProperties);
                return TRUE;
            }
            return FALSE;
        }
        case WM_DESTROY:
            self->finish();
            return FALSE;
        default:
            return FALSE;
    }
}

void Win32PlaylistEditorDialog::initialize(HWND panel) {
    panel_ = panel;
    list_ = GetDlgItem(panel, IDC_EDITOR_LIST);
    editor_.setPanelWindow(panel);

    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = scaledForWindow(125, list_);
    column.pszText = const_cast<char*>("File");
    SendMessageA(list_, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageA(list_, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(icons_.imageList()));

    editor_.start();
    showRows(false);

    HWND openDialog = GetParent(panel);
    SendMessageW(openDialog, CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>(L"Add"));
    SendMessageA(openDialog, CDM_HIDECONTROL, IDCANCEL, 0);

    DragAcceptFiles(list_, TRUE);
    SetWindowLongPtrA(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listDefault_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&listProcedure)));
}

void Win32PlaylistEditorDialog::finish() {
    // The list view goes with the dialog: give it its own procedure back first.
    if (list_ != nullptr && listDefault_ != nullptr) {
        SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listDefault_));
    }
    listDefault_ = nullptr;
    list_ = nullptr;
    panel_ = nullptr;
    editor_.setPanelWindow(nullptr);
}

void Win32PlaylistEditorDialog::readSelection() {
    const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows && row < editor_.rowCount(); ++row) {
        const LRESULT state =
            SendMessageA(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED);
        editor_.setSelected(row, (state & LVIS_SELECTED) != 0);
    }
}

void Win32PlaylistEditorDialog::showRows(bool moved) {
    const int first = editor_.takeFirstChangedRow();
    for (int row = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)) - 1; row >= first;
         --row) {
        SendMessageA(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    }
    for (int row = first; row < editor_.rowCount(); ++row) {
        const PlaylistEntry* entry = editor_.rowEntry(row);
        std::wstring text = win32::toWide(editor_.rowText(row));
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row;
        item.pszText = text.data();
        const int icon = entry != nullptr ? icons_.iconIndexForFile(entry->path().c_str()) : -1;
        // -1 would ask the panel for the image (I_IMAGECALLBACK).
        item.iImage = icon >= 0 ? icon : I_IMAGENONE;
        item.lParam = row;
        SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The focus follows a block that moved; otherwise it stays where it is.
    const bool focusMoved = moved && editor_.focusedRow() >= 0;
    for (int row = 0; row < editor_.rowCount(); ++row) {
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | (focusMoved ? LVIS_FOCUSED : 0u);
        state.state = (editor_.isSelected(row) ? LVIS_SELECTED : 0u) |
                      (focusMoved && row == editor_.focusedRow() ? LVIS_FOCUSED : 0u);
        SendMessageA(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&state));
    }
    const bool enabled = editor_.buttonEnabled(kEditorRemove);
    for (const int button : kEntryButtons) EnableWindow(GetDlgItem(panel_, button), enabled);
    if (moved) {
        if (editor_.visibleRow() >= 0) {
            SendMessageA(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(editor_.visibleRow()),
                         FALSE);
        }
        SetFocus(list_);
    }
}

void Win32PlaylistEditorDialog::afterCommand(bool moved) {
    if (panel_ == nullptr) return;
    showRows(moved);
    if (editor_.closeRequested()) {
        PostMessageA(GetParent(panel_), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

void Win32PlaylistEditorDialog::command(int id) {
    readSelection();
    if (id == kEditorProperties) {
        editProperties();
    } else if (!editor_.runCommand(id)) {
        return;
    }
    // Up and Down give the list the focus, unless nothing was selected.
    afterCommand((id == kEditorUp || id == kEditorDown) && editor_.listHasFocus());
}

void Win32PlaylistEditorDialog::listKey(int key) {
    readSelection();
    if (key == 'P') {
        editProperties();
    } else {
        editor_.listKey(key);
    }
    afterCommand(false);
}

LRESULT CALLBACK Win32PlaylistEditorDialog::listProcedure(HWND list, UINT message, WPARAM wParam,
                                                          LPARAM lParam) {
    auto* self =
        reinterpret_cast<Win32PlaylistEditorDialog*>(GetWindowLongPtrA(list, GWLP_USERDATA));
    const WNDPROC original = self->listDefault_;
    switch (message) {
        case WM_KEYDOWN:
            self->listKey(static_cast<int>(wParam));
            break;  // the list view's own handling follows
        case WM_DROPFILES:
            self->dropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        default:
            break;
    }
    return CallWindowProcA(original, list, message, wParam, lParam);
}

void Win32PlaylistEditorDialog::dropFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(win32::toUtf8(path));  // the editor leaves out what is too long
    }
    POINT point{};
    DragQueryPoint(drop, &point);
    DragFinish(drop);

    readSelection();
    editor_.drop(paths, rowAt(list_, point));
    afterCommand(false);
}

void Win32PlaylistEditorDialog::editProperties() {
    for (int row = 0; row < editor_.rowCount(); ++row) {
        if (!editor_.isSelected(row)) continue;
        const PlaylistEntry* entry = editor_.rowEntry(row);
        if (entry == nullptr) continue;
        EntryTexts texts{entry->path(), entry->title(), entry->lPath(), entry->iPath()};
        const INT_PTR result =
            DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ZENLITH_DIALOG_ENTRY),
                            panel_, &propertiesProcedure, reinterpret_cast<LPARAM>(&texts));
        if (result == IDOK) {
            editor_.setEntryProperties(row, texts.path, texts.title, texts.lPath, texts.iPath);
        } else if (result == IDC_ENTRY_STOP || result <= 0) {
            break;  // "Stop", or the dialog could not be shown
        }
    }
}

INT_PTR CALLBACK Win32PlaylistEditorDialog::propertiesProcedure(HWND dialog, UINT message,
                                                                WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            const auto* texts = reinterpret_cast<const EntryTexts*>(lParam);
            setItemText(dialog, IDC_ENTRY_PATH, texts->path);
            setItemText(dialog, IDC_ENTRY_TITLE, texts->title);
            setItemText(dialog, IDC_ENTRY_LPATH, texts->lPath);
            setItemText(dialog, IDC_ENTRY_IPATH, texts->iPath);
            centreDialog(dialog);
            return TRUE;
        }
        case WM_COMMAND: {
            auto* texts = reinterpret_cast<EntryTexts*>(GetWindowLongPtrA(dialog, DWLP_USER));
            switch (LOWORD(wParam)) {
                case IDOK:
                    texts->path = itemText(dialog, IDC_ENTRY_PATH);
                    texts->title = itemText(dialog, IDC_ENTRY_TITLE);
                    texts->lPath = itemText(dialog, IDC_ENTRY_LPATH);
                    texts->iPath = itemText(dialog, IDC_ENTRY_IPATH);
                    EndDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_ENTRY_STOP:
                    EndDialog(dialog, IDC_ENTRY_STOP);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

}  // namespace zenlith
