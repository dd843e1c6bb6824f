#include "shell/settings_commands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/path_style.h"
#include "settings/setting_catalogue.h"

namespace zenlith {
namespace {

// Strips spaces and tabs only; text made of nothing else gives an empty string.
std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

void SettingsCommands::print(std::FILE* out, const std::string& filePath,
                             const SaverSettings& settings, const PlaylistPath& playlistPath) {
    if (filePath.empty()) {
        std::fputs("Settings: the options and the defaults (XScreenSaver's run: no settings file)\n",
                   out);
    } else {
        std::fprintf(out, "Settings file: %s\n", filePath.c_str());
    }
    std::fprintf(out, "Password Delay = %d\n", static_cast<int>(settings.passwordDelay));
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName == nullptr) continue;
        if (setting.kind == SettingKind::Text) {
            std::fprintf(out, "%s = %s\n", setting.storedName, playlistPath.c_str());
        } else {
            std::fprintf(out, "%s = %d\n", setting.storedName,
                         static_cast<int>(settings.*setting.field));
        }
    }
}

SettingsCommands::Assignment SettingsCommands::readAssignment(const std::string& assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) return {{}, "\"" + assignment + "\" is not NAME=VALUE"};
    const std::string name = trimmed(assignment.substr(0, equals));
    const std::string value = trimmed(assignment.substr(equals + 1));
    const SettingDescription* setting = SettingCatalogue::find(name);
    if (setting == nullptr) return {{}, "\"" + name + "\" is not a setting"};
    if (setting->storedName == nullptr) {
        return {{},
                "\"" + name + "\" is an option of one run (-" + setting->option +
                    "), not a stored setting"};
    }
    if (setting->kind == SettingKind::Text) {
        // No longer than a path the platform takes.
        if (value.size() > os::kMaxPathLength) {
            return {{},
                    std::string(setting->storedName) + ": the path has " +
                        std::to_string(value.size()) + " bytes; at most " +
                        std::to_string(os::kMaxPathLength) + " make a path here"};
        }
        return {StoredValue{setting->storedName, value}, {}};
    }
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    const bool isNumber = !value.empty() && *end == '\0' && errno == 0;
    if (!isNumber || number < INT32_MIN || number > INT32_MAX ||
        !SettingCatalogue::dialogAccepts(*setting, static_cast<std::int32_t>(number))) {
        return {{},
                std::string(setting->storedName) + ": \"" + value + "\" is not one of " +
                    SettingCatalogue::dialogChoices(*setting)};
    }
    return {StoredValue{setting->storedName, static_cast<std::int32_t>(number)}, {}};
}

int SettingsCommands::assignAll(KeyStore& keys, const std::vector<std::string>& assignments,
                                std::FILE* errors) {
    bool refused = false;
    std::vector<StoredValue> values;
    for (const std::string& text : assignments) {
        Assignment assignment = readAssignment(text);
        if (assignment.value) {
            values.push_back(std::move(*assignment.value));
        } else {
            std::fprintf(errors, "zenlith2: %s\n", assignment.refusal.c_str());
            refused = true;
        }
    }
    if (values.empty()) return refused ? 1 : 0;
    const StoreError error = keys.write(StoreKey::Product, values);
    if (!error) return refused ? 1 : 0;
    for (const StoredValue& value : values) {
        std::fprintf(errors, "zenlith2: %s: the settings could not be written%s%s\n", value.name,
                     error.reason.empty() ? "" : ": ", error.reason.c_str());
    }
    return 1;
}

void SettingsCommands::reportUnreadable(std::FILE* errors, const std::string& filePath,
                                        const std::vector<std::string>& lines) {
    constexpr std::size_t kShownLength = 60;
    for (const std::string& line : lines) {
        std::string shown;
        for (const char c : line) {
            // Tested before appending, so 60 characters appear whole and only a 61st brings the
            // dots.
            if (shown.size() == kShownLength) {
                shown += "...";
                break;
            }
            // Bytes from 0x80 up become '?' whether char is signed (negative, below 0x20) or
            // unsigned (above 0x7e).
            shown += c >= 0x20 && c < 0x7f ? c : '?';
        }
        std::fprintf(errors, "zenlith2: %s: cannot read \"%s\"; its value keeps the default\n",
                     filePath.c_str(), shown.c_str());
    }
}

}  // namespace zenlith
