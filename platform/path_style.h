#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How paths are spelt on this platform. Windows separates folders with a
// backslash only (as list files and the common dialogs give them); on Linux
// the native separator is '/', and a backslash is read as one too, so that a
// list written on Windows finds its files here. kPathsIgnoreCase: whether two
// spellings that differ in letter case name the same file. Paths are UTF-8.
namespace zenlith::os {

inline constexpr bool startsWithDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

#if defined(_WIN32)
inline constexpr bool kPathsIgnoreCase = true;
inline constexpr bool kHasDrives = true;
inline constexpr char kPathSeparator = '\\';
// The longest path, in UTF-8 bytes, that the file calls take (through the
// long-path prefix), kept within the player's 16 KiB path buffer.
inline constexpr std::size_t kMaxPathLength = 16382;
inline constexpr bool isPathSeparator(char c) {
    return c == '\\';
}
inline void toNativeSeparators(std::string&) {}
// Neither absolute ("C:\x", "\\server\x") nor rooted in the current drive
// ("\x") nor naming a drive ("C:x"): a path relative to some folder.
inline constexpr bool isRelativePath(std::string_view path) {
    return !path.empty() && !startsWithDrive(path) && path[0] != '\\';
}
#else
inline constexpr bool kPathsIgnoreCase = false;
inline constexpr bool kHasDrives = false;
inline constexpr char kPathSeparator = '/';
// PATH_MAX less its terminating NUL.
inline constexpr std::size_t kMaxPathLength = 4095;
inline constexpr bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}
inline void toNativeSeparators(std::string& path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
}
// A Windows path with a drive letter cannot be resolved here; it stays as
// written, like an absolute one.
inline constexpr bool isRelativePath(std::string_view path) {
    return !path.empty() && path[0] != '/' && !startsWithDrive(path);
}
#endif

}  // namespace zenlith::os
