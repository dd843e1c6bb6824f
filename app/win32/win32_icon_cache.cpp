#include "app/win32/win32_icon_cache.h"

#include <shellapi.h>

#include <cstring>

namespace zenlith {

namespace {

// From the file name's last "." on; empty when the name has none (a dot in
// a folder's name is no extension).
std::string extensionOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? std::string(dot) : std::string();
}

}  // namespace

Win32IconCache::~Win32IconCache() {
    if (images_ != nullptr) ImageList_Destroy(images_);
}

HIMAGELIST Win32IconCache::imageList() {
    if (images_ == nullptr) {
        images_ = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                   ILC_COLOR32 | ILC_MASK, 8, 8);
    }
    return images_;
}

int Win32IconCache::iconIndexForFile(const char* path) {
    const std::string extension = extensionOf(path);
    for (const Node& node : nodes_) {
        if (lstrcmpiA(node.extension.c_str(), extension.c_str()) == 0) return node.index;
    }
    if (imageList() == nullptr) return -1;
    // By attributes: CD tracks and moved files have no file to look at.
    SHFILEINFOA info{};
    if (SHGetFileInfoA(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) == 0 ||
        info.hIcon == nullptr) {
        return -1;
    }
    const int index = ImageList_AddIcon(images_, info.hIcon);
    DestroyIcon(info.hIcon);
    nodes_.push_back({extension, index});
    return index;
}

}  // namespace zenlith
