#pragma once

#include "platform/save_file_dialog.h"

namespace zenlith {

// The system's explorer-style save dialog (GetSaveFileNameA).
class Win32SaveFileDialog final : public SaveFileDialog {
  public:
    SaveDialogOutcome show(WindowHandle owner, const SaveFileDialogOptions& options,
                           PathBuffer& fileName) override;
};

}  // namespace zenlith
