#include "player/mci_paths.h"

namespace zenlith {
namespace {

// These must be upper case: endsWithNoCase raises the path's letters and compares them with these
// as they stand.
constexpr std::string_view kMciEndings[] = {"WAV", "MID", "RMI", "CDA", "AU",  "AIF",  "AIFF",
                                            "AVI", "MOV", "QT",  "DAT", "MPG", "MPEG", "MPV"};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool endsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (upper(tail[i]) != upper(ending[i])) return false;
    }
    return true;
}

bool isMciMedia(std::string_view path) {
    for (const std::string_view ending : kMciEndings) {
        if (endsWithNoCase(path, ending)) return true;
    }
    return false;
}

bool isCdTrack(std::string_view path) {
    return endsWithNoCase(path, "CDA");
}

std::int32_t cdTrackNumber(std::string_view path) {
    if (path.size() < 5) return -1;
    // From the last character before the four-character extension back to a "k".
    const std::size_t last = path.size() - 5;
    std::size_t from = last;
    while (from > 0 && path[from] != 'k' && path[from] != 'K') --from;
    if (path[from] == 'k' || path[from] == 'K') ++from;
    while (from < last && path[from] == '0') ++from;
    const std::size_t length = last + 1 - from;
    if (length > 7) return -1;
    std::int32_t number = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = path[from + i];
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace zenlith
