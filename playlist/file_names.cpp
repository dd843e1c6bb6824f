/*
 * Compares and trims paths and list text, tells by extension whether a path names a list file, and
 * takes apart runs of NUL-terminated names. Case folding covers ASCII letters only, so other bytes
 * must match exactly. The trimming and name functions return views into the caller's storage,
 * which must outlive them. The run functions step from one terminator to the next and depend on
 * the closing empty text to stop.
 */
#include "playlist/file_names.h"

#include <cstring>

#include "platform/os_file.h"
#include "platform/path_style.h"

namespace zenlith {

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trimLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trimBlanks(std::string_view text) {
    text = trimLeadingBlanks(text);
    // When nothing is left, find_last_not_of gives npos, and adding 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(" \t") + 1);
}

bool samePath(std::string_view a, std::string_view b) {
    return os::kPathsIgnoreCase ? equalsIgnoreCase(a, b) : a == b;
}

bool pathStartsWith(std::string_view path, std::string_view prefix) {
    return os::kPathsIgnoreCase ? startsWithIgnoreCase(path, prefix) : path.starts_with(prefix);
}

bool isPlaylistFileName(std::string_view path) {
    constexpr std::string_view kExtensions[] = {".txt", ".lst", ".m3u", ".m3u8", ".pls"};
    for (const std::string_view extension : kExtensions) {
        if (path.size() > extension.size() && endsWithIgnoreCase(path, extension)) return true;
    }
    return false;
}

bool isAcceptableEntry(const std::string& path) {
    if (endsWithIgnoreCase(path, ".cda")) return true;
    return os::fileKind(path.c_str()) != os::FileKind::Missing;
}

std::string_view fileNamePart(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        // A path ending in a separator gives an empty name, as the last character is tested first.
        if (os::isPathSeparator(path[i - 1])) return path.substr(i);
    }
    return path;
}

int splitFileList(std::vector<std::string>& out, const char* list, int max, bool withDirectory) {
    out.clear();
    if (list == nullptr || list[0] == '\0' || max <= 1) return 0;
    std::string folder;
    const char* name = list;
    if (withDirectory) {
        folder = list;
        // The empty list was refused above, so back() has a character to read.
        if (!os::isPathSeparator(folder.back())) folder.push_back(os::kPathSeparator);
        name = list + std::strlen(list) + 1;
        if (*name == '\0') return 0;
    }
    // With max 3 at most two paths are made. Without a directory folder stays empty, and each text
    // is taken whole.
    for (; *name != '\0' && static_cast<int>(out.size()) < max - 1; name += std::strlen(name) + 1) {
        out.push_back(folder);
        out.back() += name;
    }
    return static_cast<int>(out.size());
}

bool hasSecondName(const char* list) {
    // Reads the byte behind the first terminator, so that byte must exist even for a list of one
    // name.
    return list[std::strlen(list) + 1] != '\0';
}

void terminateFileList(char* text) {
    text[std::strlen(text) + 1] = '\0';
}

}  // namespace zenlith
