/*
 * Reads what MCI playback needs out of plain text: the kind of medium from a path's ending, the
 * track number from a CD file name, and times and numbers from MCI replies. The functions keep no
 * state and do not call MCI themselves.
 */
#include "player/mci_paths.h"

#include <charconv>
#include <cstring>

namespace zenlith {
namespace {

// These must be upper case: endsWithNoCase raises the path's letters and compares them with these
// as they stand.
constexpr std::string_view kMciEndings[] = {"WAV", "MID", "RMI", "CDA", "AU",  "AIF",  "AIFF",
                                            "AVI", "MOV", "QT",  "DAT", "MPG", "MPEG", "MPV"};

bool endsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = tail[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != ending[i]) return false;
    }
    return true;
}

std::int32_t twoDigits(std::string_view text, std::size_t at) {
    std::int32_t value = 0;
    // Stops at a non-digit or the end of the text, so "7:" gives 7 and a start past the end gives
    // 0.
    for (std::size_t i = at; i < at + 2 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

bool isMciMedia(std::string_view path) {
    for (const std::string_view ending : kMciEndings) {
        if (endsWithNoCase(path, ending)) return true;
    }
    return false;
}

bool isCdTrack(std::string_view path) {
    return endsWithNoCase(path, "CDA");
}

std::int32_t cdTrackNumbers(std::string_view path, TrackText& startText, TrackText& endText) {
    startText[0] = '\0';
    endText[0] = '\0';
    if (path.size() < 5) return -1;
    // From the last character before the four-character extension back to a "k".
    const std::size_t last = path.size() - 5;
    // In "Track07.cda" last is 6, the "7". The search stops at the "k" at 4, from moves to 5 and
    // past the zero to 6, so the texts become "7" and "8". The bound at last keeps one digit of an
    // all-zero number.
    std::size_t from = last;
    while (from > 0 && path[from] != 'k' && path[from] != 'K') --from;
    if (path[from] == 'k' || path[from] == 'K') ++from;
    while (from < last && path[from] == '0') ++from;
    const std::size_t length = last + 1 - from;
    // Checked before the digits are added up: at most seven remain, so number cannot overflow.
    if (length >= sizeof(TrackText)) return -1;
    std::int32_t number = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = path[from + i];
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    // N + 1 must fit as well.
    char next[16];
    const auto [end, error] = std::to_chars(next, next + sizeof next, number + 1);
    // 9999999 fits, but its successor 10000000 needs eight digits and the NUL, so it is refused.
    if (error != std::errc() || end - next >= static_cast<std::ptrdiff_t>(sizeof(TrackText))) {
        return -1;
    }
    // Written after the last check, so a failure leaves both texts empty.
    std::memcpy(startText, path.data() + from, length);
    startText[length] = '\0';
    std::memcpy(endText, next, static_cast<std::size_t>(end - next));
    endText[end - next] = '\0';
    return number;
}

std::int32_t cdPositionMs(std::string_view reply, const TrackText& startText,
                          std::int32_t lengthMs) {
    const std::size_t first = reply.find(':');
    std::string_view track = reply.substr(0, first);
    while (!track.empty() && track.front() == '0') track.remove_prefix(1);
    // Leading zeros were removed because startText has none. For track 7, "07:01:30:50" gives
    // 60000 + 30000 + 500 = 90500 ms, while "08:00:00:00" gives lengthMs.
    if (track != std::string_view(startText)) return lengthMs;
    if (first == std::string_view::npos) return 0;
    const std::size_t second = reply.find(':', first + 1);
    const std::size_t third =
        second == std::string_view::npos ? second : reply.find(':', second + 1);
    const std::int32_t mm = twoDigits(reply, first + 1);
    const std::int32_t ss = second == std::string_view::npos ? 0 : twoDigits(reply, second + 1);
    const std::int32_t ff = third == std::string_view::npos ? 0 : twoDigits(reply, third + 1);
    return mm * 60000 + ss * 1000 + ff * 10;
}

std::int32_t replyNumber(std::string_view reply) {
    std::int64_t value = 0;
    for (const char c : reply) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Clamping after each digit also keeps the 64-bit value from overflowing on a long reply.
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace zenlith
