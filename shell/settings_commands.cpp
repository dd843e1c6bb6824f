#include "shell/settings_commands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/open_key.h"
#include "platform/path_style.h"
#include "settings/setting_catalogue.h"
#include "settings/settings_store.h"

namespace zenlith {
namespace {

// ": <reason>" when the store tells why it failed.
std::string reasonOf(const KeyStore& keys) {
    const std::string reason = keys.failureReason();
    return reason.empty() ? std::string() : ": " + reason;
}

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

bool SettingsCommands::assign(KeyStore& keys, const std::string& assignment, std::string& error) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        error = "\"" + assignment + "\" is not NAME=VALUE";
        return false;
    }
    const std::string name = trimmed(assignment.substr(0, equals));
    const std::string value = trimmed(assignment.substr(equals + 1));
    const SettingDescription* setting = SettingCatalogue::find(name);
    if (setting == nullptr) {
        error = "\"" + name + "\" is not a setting";
        return false;
    }
    if (setting->storedName == nullptr) {
        error = "\"" + name + "\" is an option of one run (-" + setting->option +
                "), not a stored setting";
        return false;
    }
    OpenKey key(keys);
    if (setting->kind == SettingKind::Text) {
        // No longer than a path the platform takes.
        if (value.size() > os::kMaxPathLength) {
            error = std::string(setting->storedName) + ": the path has " +
                    std::to_string(value.size()) + " bytes; at most " +
                    std::to_string(os::kMaxPathLength) + " make a path here";
            return false;
        }
        if (key.create(SettingsStore::kOwnKey) != KeyStore::kSuccess ||
            keys.setValue(key.handle(), setting->storedName, KeyStore::kTypeString, value.c_str(),
                          static_cast<std::uint32_t>(value.size() + 1)) != KeyStore::kSuccess) {
            error = std::string(setting->storedName) + ": the settings could not be written" +
                    reasonOf(keys);
            return false;
        }
        return true;
    }
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    const bool isNumber = !value.empty() && *end == '\0' && errno == 0;
    if (!isNumber || number < INT32_MIN || number > INT32_MAX ||
        !SettingCatalogue::dialogAccepts(*setting, static_cast<std::int32_t>(number))) {
        error = std::string(setting->storedName) + ": \"" + value + "\" is not one of " +
                SettingCatalogue::dialogChoices(*setting);
        return false;
    }
    const std::uint32_t bits = static_cast<std::uint32_t>(number);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    if (key.create(SettingsStore::kOwnKey) != KeyStore::kSuccess ||
        keys.setValue(key.handle(), setting->storedName, KeyStore::kTypeDword, bytes,
                      sizeof bytes) != KeyStore::kSuccess) {
        error = std::string(setting->storedName) + ": the settings could not be written" +
                reasonOf(keys);
        return false;
    }
    return true;
}

int SettingsCommands::assignAll(KeyStore& keys, const std::vector<std::string>& assignments,
                                std::FILE* errors) {
    int failures = 0;
    std::string error;
    for (const std::string& assignment : assignments) {
        if (!assign(keys, assignment, error)) {
            std::fprintf(errors, "zenlith2: %s\n", error.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

void SettingsCommands::reportUnreadable(std::FILE* errors, const std::string& filePath,
                                        const std::vector<std::string>& lines) {
    constexpr std::size_t kShownLength = 60;
    for (const std::string& line : lines) {
        std::string shown;
        for (const char c : line) {
            if (shown.size() == kShownLength) {
                shown += "...";
                break;
            }
            shown += c >= 0x20 && c < 0x7f ? c : '?';
        }
        std::fprintf(errors, "zenlith2: %s: cannot read \"%s\"; its value keeps the default\n",
                     filePath.c_str(), shown.c_str());
    }
}

}  // namespace zenlith
