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
    // ignored); -1 for a path without one, or when no icon could be had.
    int iconIndexForFile(const char* path);

  private:
    struct Node {
        std::string extension;
        int index;
    };

    HIMAGELIST images_ = nullptr;
    // The head entry stands for paths without an extension, which get no
    // icon: the shell would show a made-up one for them.
    std::vector<Node> nodes_{{std::string(), -1}};
};

}  // namespace zenlith
