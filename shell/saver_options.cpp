#include "shell/saver_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shell/command_line.h"
#include "zenlith_version.h"

namespace zenlith {
namespace {

bool isDigits(const char* text) {
    // Without this test the loop would accept an empty text, and parse would take an empty next
    // word for a handle.
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
    }
    return true;
}

// "/s", "-S", "/c:1234", "-p": a prefix, one switch letter, then at most
// colons and a handle.
bool isWindowsSwitch(const char* arg) {
    if ((arg[0] != '/' && arg[0] != '-') || arg[1] == '\0') return false;
    if (arg[2] == '\0') return true;
    // Longer words stop here, so "-bogus" ends as an unknown option. "/c:" and "/c:1234" pass,
    // "/c:12x" does not: after the colons come digits to the end or nothing.
    if (arg[2] != ':') return false;
    const char* p = arg + 2;
    while (*p == ':') ++p;
    return *p == '\0' || isDigits(p);
}

// Accepts a whole decimal number within low..high and leaves value untouched otherwise. The end
// checks refuse "4x" and an empty text. errno is cleared first because strtoll sets it on overflow
// but does not reset it on success. Both bounds are 32-bit, so the cast cannot change the number.
bool parseNumber(const char* text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || parsed < low || parsed > high) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

}  // namespace

std::string SaverOptions::usage() {
    // The settings' options, wrapped under the first line's options.
    const std::string indent(16, ' ');
    constexpr std::size_t kWidth = 80;
    std::string text =
        "usage: zenlith2 [/s | /c | /p | /a] [-root | -window | -window-id ID] [-fps]\n";
    std::string line = indent;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        std::string option = "[-";
        option += setting.option;
        switch (setting.kind) {
            case SettingKind::Flag:
                option += " | -no-";
                option += setting.option;
                break;
            case SettingKind::Number:
                option += ' ';
                option += std::to_string(setting.low);
                option += "..";
                option += std::to_string(setting.high);
                break;
            case SettingKind::Text:
                option += " PATH";
                break;
        }
        option += ']';
        if (line.size() > indent.size() && line.size() + 1 + option.size() > kWidth) {
            text += line + "\n";
            line = indent;
        }
        if (line.size() > indent.size()) line += ' ';
        line += option;
    }
    text += line + "\n";
    text +=
        "       (no switch: the saver in a window of its own, or where -root or\n"
        "        -window-id say)\n"
        "       zenlith2 -c [OPTIONS]       print the settings a run with the options uses\n"
        "       zenlith2 --set NAME=VALUE   store one setting\n"
        "       zenlith2 --play LIST|FILE [--repeat]\n"
        "       zenlith2 --help | --version\n";
    return text;
}

std::string SaverOptions::versionLine() {
    return std::string("zenlith2 ") + kVersion + "\n";
}

bool SaverOptions::parseWindowId(const char* text, std::uint64_t& id) {
    // strtoull itself would skip blanks and take a sign, turning "-1" into a huge id, so the first
    // character must be a digit. Base 0 then reads "0x1a" as 26 and "010" as 8. Zero is refused,
    // and id is written only on success.
    if (text == nullptr || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 0);
    if (end == text || *end != '\0' || errno != 0 || parsed == 0) return false;
    id = parsed;
    return true;
}

SaverOptions::Error SaverOptions::parse(int argc, const char* const* argv,
                                        const char* screensaverWindow, SaverOptions& options) {
    options = SaverOptions{};
    bool modeGiven = false;
    bool targetGiven = false;
    bool rootGiven = false;
    const auto table = SettingCatalogue::all();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        // XScreenSaver's options come with one dash; two are accepted too.
        const char* name = arg;
        if (name[0] == '-' && name[1] == '-' && name[2] != '\0') ++name;
        if (std::strcmp(name, "-help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.answer = Answer::Usage;
            return {};
        }
        if (std::strcmp(name, "-version") == 0) {
            options.answer = Answer::Version;
            return {};
        }
        if (std::strcmp(name, "-set") == 0) {
            if (next == nullptr || std::strchr(next, '=') == nullptr) {
                return {"--set needs NAME=VALUE"};
            }
            options.assignments.emplace_back(next);
            ++i;
            continue;
        }
        if (std::strcmp(name, "-root") == 0) {
            rootGiven = true;
            continue;
        }
        if (std::strcmp(name, "-window") == 0) {
            options.target = Target::Window;
            targetGiven = true;
            continue;
        }
        if (std::strcmp(name, "-window-id") == 0) {
            if (!parseWindowId(next, options.windowId)) {
                return {std::string("-window-id needs a window id, not \"") +
                        (next != nullptr ? next : "") + "\""};
            }
            options.target = Target::WindowId;
            options.preview = true;
            targetGiven = true;
            ++i;
            continue;
        }
        if (std::strcmp(name, "-fps") == 0) {
            options.showFps = true;
            continue;
        }
        bool matched = false;
        for (std::size_t k = 0; k < table.size() && !matched; ++k) {
            const SettingDescription& setting = table[k];
            if (name[0] != '-') break;
            const char* option = name + 1;
            if (setting.kind == SettingKind::Text) {
                if (std::strcmp(option, setting.option) != 0) continue;
                if (next == nullptr) {
                    return {std::string(arg) + " needs a path"};
                }
                options.playlist = next;
                matched = true;
                ++i;
            } else if (setting.kind == SettingKind::Flag) {
                if (std::strcmp(option, setting.option) == 0) {
                    options.overrides[k] = 1;
                    matched = true;
                } else if (std::strncmp(option, "no-", 3) == 0 &&
                           std::strcmp(option + 3, setting.option) == 0) {
                    options.overrides[k] = 0;
                    matched = true;
                }
            } else if (std::strcmp(option, setting.option) == 0) {
                std::int32_t value = 0;
                if (next == nullptr || !parseNumber(next, setting.low, setting.high, value)) {
                    return {std::string(arg) + " needs a number from " +
                            std::to_string(setting.low) + " to " + std::to_string(setting.high)};
                }
                options.overrides[k] = value;
                matched = true;
                ++i;
            }
        }
        if (matched) continue;
        if (isWindowsSwitch(arg)) {
            // "/p 1234": the handle may come as the next word.
            std::string text = arg;
            if (next != nullptr && isDigits(next) && arg[2] == '\0') {
                text += ' ';
                text += next;
                ++i;
            }
            options.mode = CommandLine::parseSwitch(text.c_str()).mode;
            modeGiven = true;
            continue;
        }
        return {std::string("unknown option \"") + arg + "\""};
    }
    const bool hasWindowVariable = screensaverWindow != nullptr && *screensaverWindow != '\0';
    options.fromXScreenSaver = rootGiven || hasWindowVariable || options.target == Target::WindowId;
    if (!targetGiven && hasWindowVariable) {
        if (!parseWindowId(screensaverWindow, options.windowId)) {
            return {std::string(kWindowVariable) + " is not a window id: \"" + screensaverWindow +
                    "\""};
        }
        options.target = Target::WindowId;
        targetGiven = true;
    }
    if (!targetGiven && rootGiven) {
        options.target = Target::Root;
        targetGiven = true;
    }
    if (!modeGiven) {
        // As XScreenSaver's hacks do: without a switch the saver runs, in a
        // window of its own unless it was told where.
        options.mode = RunMode::Saver;
        if (!targetGiven) options.target = Target::Window;
    }
    return {};
}

void SaverOptions::applyTo(SaverSettings& settings, PlaylistPath& playlistPath) const {
    const auto table = SettingCatalogue::all();
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (overrides[k]) SettingCatalogue::give(settings, table[k], *overrides[k]);
    }
    if (playlist) {
        playlistPath = *playlist;
        SettingCatalogue::markGiven(settings, SettingCatalogue::playlist());
    }
}

}  // namespace zenlith
