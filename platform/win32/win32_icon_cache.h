#pragma once

#include <windows.h>
// commctrl.h needs the declarations of windows.h first.
#include <commctrl.h>

#include <string>
#include <vector>

namespace zenlith {

// The playlist editor's small icons: one image per file extension, the
// shell's icon of the first file met with it, in an image list that lives
// until the process ends.
class Win32IconCache {
  public:
    Win32IconCache() = default;
    Win32IconCache(const Win32IconCache&) = delete;
    Win32IconCache& operator=(const Win32IconCache&) = delete;
    ~Win32IconCache();

    // The image list, made on first use; null when it cannot be made.
    HIMAGELIST imageList();
    // The image of the path's extension (from its last "." on, case
    // ignored); -1 when no icon could be had.
    int iconIndexForFile(const char* path);

  private:
    struct Node {
        std::string extension;
        int index;
    };

    HIMAGELIST images_ = nullptr;
    std::vector<Node> nodes_;
};

}  // namespace zenlith
