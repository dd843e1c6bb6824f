/*
 * Runs the system's save dialog over the owner and hands the chosen path back in the caller's
 * buffer. The buffer works both ways: the name it holds on entry is proposed in the dialog, and
 * its text is replaced only when the outcome is Chosen. Text is widened before the call and
 * narrowed after it, so the length is checked once in each direction.
 */
#include "platform/win32/win32_save_file_dialog.h"

#include <windows.h>
// commdlg.h needs the declarations of windows.h first.
#include <commdlg.h>

#include <cstring>
#include <string>

#include "platform/win32/win32_text.h"

namespace zenlith {

SaveDialogOutcome Win32SaveFileDialog::show(WindowHandle owner,
                                            const SaveFileDialogOptions& options,
                                            PathBuffer& fileName) {
    // The type list is "description NUL pattern NUL ..." ended by a second NUL.
    std::wstring filter;
    for (int i = 0; i < options.filterCount; ++i) {
        filter.append(win32::toWide(options.filters[i].description)).push_back(L'\0');
        filter.append(win32::toWide(options.filters[i].pattern)).push_back(L'\0');
    }
    filter.push_back(L'\0');
    const std::wstring title = win32::toWide(options.title);
    const std::wstring extension = win32::toWide(options.defaultExtension);
    // The caller's buffer may arrive full; toWide needs a terminator to stop at.
    fileName.back() = '\0';
    // The names are UTF-16 for the system, UTF-8 for the program.
    std::wstring name(MAX_PATH, L'\0');
    const std::wstring proposed = win32::toWide(fileName.data());
    // Strictly smaller, so a NUL always remains: 259 units fit into the 260, while a longer
    // proposal is dropped and the dialog opens with an empty name.
    if (proposed.size() < name.size()) std::copy(proposed.begin(), proposed.end(), name.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = filter.c_str();
    // The system counts filters from 1, and so must selectedFilter, which passes through
    // unchanged.
    dialog.nFilterIndex = static_cast<DWORD>(options.selectedFilter);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (options.confirmOverwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;
    // FALSE stands for both cancelling and failing; the extended error is zero only when the user
    // cancelled.
    if (!GetSaveFileNameW(&dialog)) {
        return CommDlgExtendedError() != 0 ? SaveDialogOutcome::Failed
                                           : SaveDialogOutcome::Cancelled;
    }
    const std::string chosen = win32::toUtf8(name.c_str());
    // UTF-8 can need up to three bytes for one UTF-16 unit, so a path that fitted the dialog can
    // still be too long here. Equal size fails too, as the NUL needs its byte.
    if (chosen.size() >= fileName.size()) return SaveDialogOutcome::Failed;
    std::memcpy(fileName.data(), chosen.c_str(), chosen.size() + 1);
    return SaveDialogOutcome::Chosen;
}

}  // namespace zenlith
