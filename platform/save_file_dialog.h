#pragma once

#include <array>
#include <string_view>

#include "platform/window_handle.h"

namespace zenlith {

// One "description, pattern" pair of a file dialog's type list.
struct FileTypeFilter {
    std::string_view description;
    std::string_view pattern;
};

struct SaveFileDialogOptions {
    std::string_view title;
    const FileTypeFilter* filters = nullptr;
    int filterCount = 0;
    int selectedFilter = 1;  // 1-based, as the system counts
    std::string_view defaultExtension;
    bool confirmOverwrite = true;
};

enum class SaveDialogOutcome { Chosen, Cancelled, Failed };

// The system's save-file dialog. The caller owns the file-name buffer, which
// holds the proposed name on entry and the chosen path on return.
class SaveFileDialog {
  public:
    // A path of the dialog's 260 UTF-16 characters as UTF-8.
    static constexpr std::size_t kPathCapacity = 4 * 260;
    using PathBuffer = std::array<char, kPathCapacity>;

    virtual ~SaveFileDialog() = default;
    virtual SaveDialogOutcome show(WindowHandle owner, const SaveFileDialogOptions& options,
                                   PathBuffer& fileName) = 0;
};

}  // namespace zenlith
