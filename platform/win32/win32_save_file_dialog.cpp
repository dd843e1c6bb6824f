#include "platform/win32/win32_save_file_dialog.h"

#include <windows.h>
// commdlg.h needs the declarations of windows.h first.
#include <commdlg.h>

#include <string>

namespace zenlith {

SaveDialogOutcome Win32SaveFileDialog::show(WindowHandle owner,
                                            const SaveFileDialogOptions& options,
                                            PathBuffer& fileName) {
    // The type list is "description NUL pattern NUL ..." ended by a second NUL.
    std::string filter;
    for (int i = 0; i < options.filterCount; ++i) {
        filter.append(options.filters[i].description).push_back('\0');
        filter.append(options.filters[i].pattern).push_back('\0');
    }
    filter.push_back('\0');
    const std::string title(options.title);
    const std::string extension(options.defaultExtension);
    fileName.back() = '\0';

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(options.selectedFilter);
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (options.confirmOverwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (GetSaveFileNameA(&dialog)) return SaveDialogOutcome::Chosen;
    return CommDlgExtendedError() != 0 ? SaveDialogOutcome::Failed : SaveDialogOutcome::Cancelled;
}

}  // namespace zenlith
