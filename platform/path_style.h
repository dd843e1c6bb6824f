#pragma once

#include <string>

// How paths are spelt on this platform. Windows separates folders with a
// backslash only (as list files and the common dialogs give them); on Linux
// the native separator is '/', and a backslash is read as one too, so that a
// list written on Windows finds its files here. kPathsIgnoreCase: whether two
// spellings that differ in letter case name the same file.
namespace zenlith::os {

#if defined(_WIN32)
inline constexpr bool kPathsIgnoreCase = true;
inline constexpr char kPathSeparator = '\\';
inline constexpr bool isPathSeparator(char c) {
    return c == '\\';
}
inline void toNativeSeparators(std::string&) {}
#else
inline constexpr bool kPathsIgnoreCase = false;
inline constexpr char kPathSeparator = '/';
inline constexpr bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}
inline void toNativeSeparators(std::string& path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
}
#endif

}  // namespace zenlith::os
