#include "playlist/list_paths.h"

#include "platform/path_style.h"
#include "playlist/file_names.h"

namespace zenlith {

namespace {

constexpr std::string_view kBaseDirToken = "%BASE_DIR%";
constexpr std::string_view kFileScheme = "file://";

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file URL: "file:///C:/x" and "file:///home/x" name local
// files, "file://localhost/x" too, "file://server/share/x" a network share.
// Escapes (%20) are decoded; what they give is UTF-8, whatever the list's
// encoding.
std::string filePathOfUrl(std::string_view url) {
    std::string_view rest = url.substr(kFileScheme.size());
    std::string raw;
    // Nine characters go and the slash stays: "localhost/x" becomes "/x", which the next test
    // takes as local.
    if (startsWithIgnoreCase(rest, "localhost/")) rest.remove_prefix(9);
    if (!rest.empty() && rest[0] == '/') {
        // "/C:/x" or "/C|/x": a drive, without the slash before it.
        if (rest.size() >= 3 && isAsciiLetter(rest[1]) && (rest[2] == ':' || rest[2] == '|')) {
            raw.push_back(rest[1]);
            raw.push_back(':');
            rest.remove_prefix(3);
        }
    } else {
        raw = "//";
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Both digits must lie inside the text and be hexadecimal, or the percent sign is copied
        // as it stands, as in "100%". "%4A" gives 4 * 16 + 10 = 74, the letter J, and i then
        // passes its two digits.
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
            hexValue(rest[i + 2]) >= 0) {
            raw.push_back(static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2])));
            i += 2;
        } else {
            raw.push_back(rest[i]);
        }
    }
    // Runs after the decoding, so that a slash written as %2F becomes a separator too.
    for (char& c : raw) {
        if (c == '/') c = os::kPathSeparator;
    }
    return raw;
}

}  // namespace

std::string_view listFolder(std::string_view listPath) {
    if (listPath.size() < 4) return {};
    // For "C:\a\b.m3u", 10 characters, the search starts at index 6 and stops at the separator at
    // index 4: the folder is "C:\a".
    for (std::size_t i = listPath.size() - 3; i > 0; --i) {
        if (os::isPathSeparator(listPath[i - 1])) return listPath.substr(0, i - 1);
    }
    return {};
}

std::string_view writingFolder(std::string_view listPath) {
    for (std::size_t i = listPath.size(); i > 0; --i) {
        if (os::isPathSeparator(listPath[i - 1])) return listPath.substr(0, i - 1);
    }
    return {};
}

bool isUrl(std::string_view text) {
    // Two letters at least, so that a drive ("C:\") is no scheme.
    const std::size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon < 2 || !isAsciiLetter(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string resolveListPath(std::string_view text, std::string_view folder) {
    text = trimBlanks(text);
    if (startsWithIgnoreCase(text, kFileScheme)) return filePathOfUrl(text);
    if (isUrl(text)) return std::string(text);
    std::string path;
    if (startsWithIgnoreCase(text, kBaseDirToken)) {
        path.reserve(folder.size() + text.size() - kBaseDirToken.size());
        path.append(folder).append(text.substr(kBaseDirToken.size()));
    } else {
        path.assign(text);
    }
    os::toNativeSeparators(path);
    const bool cdTrack = path.size() >= 4 && equalsIgnoreCase(path.substr(path.size() - 4), ".cda");
    if (folder.empty() || cdTrack) return path;
    if (os::isRelativePath(path)) {
        // "./song.mp3" is the song in the folder; the steps go in one cut,
        // however many a line holds.
        std::size_t skip = 0;
        while (path.size() - skip > 2 && path[skip] == '.' && os::isPathSeparator(path[skip + 1])) {
            skip += 2;
        }
        std::string joined;
        joined.reserve(folder.size() + 1 + path.size() - skip);
        joined.append(folder).push_back(os::kPathSeparator);
        joined.append(path, skip);
        return joined;
    }
    // A path rooted in the current drive ("\Music\a.mp3") is on the list's drive.
    if (!os::kHasDrives || path.size() < 2 || path[0] != '\\' || path[1] == '\\' ||
        !os::startsWithDrive(folder)) {
        return path;
    }
    return std::string(folder.substr(0, 2)) + path;
}

void appendBaseDirForm(std::string& out, std::string_view path, std::string_view folder) {
    // No separator need follow the folder, because resolveListPath puts the two parts together as
    // they are: under "C:\Music", "C:\Music2\a.mp3" becomes "%BASE_DIR%2\a.mp3" and still reads
    // back right.
    if (pathStartsWith(path, folder)) {
        out.append(kBaseDirToken).append(path.substr(folder.size()));
    } else {
        out.append(path);
    }
}

void appendRelativeForm(std::string& out, std::string_view path, std::string_view folder) {
    // Here a separator must follow, or "C:\Music2\a.mp3" would pass as lying below "C:\Music"; the
    // length test leaves at least one character after it.
    if (!folder.empty() && path.size() > folder.size() + 1 && pathStartsWith(path, folder) &&
        os::isPathSeparator(path[folder.size()])) {
        out.append(path.substr(folder.size() + 1));
    } else {
        out.append(path);
    }
}

}  // namespace zenlith
