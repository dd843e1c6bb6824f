#include "settings/settings_store.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/open_key.h"
#include "platform/path_style.h"
#include "settings/setting_catalogue.h"

namespace zenlith {
namespace {

// A number value read through a 4-byte buffer, whatever its stored type; a
// longer value does not fit and counts as missing.
bool readNumber(OpenKey& key, const char* name, std::int32_t& out) {
    unsigned char bytes[4] = {};
    std::uint32_t type = 0;
    std::uint32_t size = sizeof bytes;
    if (key.store().queryValue(key.handle(), name, type, bytes, size) != KeyStore::kSuccess) {
        return false;
    }
    out = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

void writeNumber(OpenKey& key, const char* name, std::int32_t value) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
        static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    key.store().setValue(key.handle(), name, KeyStore::kTypeDword, bytes, sizeof bytes);
}

}  // namespace

void SettingsStore::readSystemSaverSettings() {
    settings_.passwordDelay = 5;
    OpenKey key(keys_);
    if (key.open(kSystemSaverKey, KeyStore::Access::Read) != KeyStore::kSuccess) return;
    readNumber(key, "Password Delay", settings_.passwordDelay);
}

void SettingsStore::readSettings() {
    OpenKey key(keys_);
    if (key.open(kOwnKey, KeyStore::Access::Read) != KeyStore::kSuccess) return;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName == nullptr) continue;
        if (setting.kind == SettingKind::Text) {
            if (readPlaylist(key, setting.storedName)) {
                SettingCatalogue::markGiven(settings_, setting);
            }
        } else if (readNumber(key, setting.storedName, settings_.*setting.field)) {
            SettingCatalogue::markGiven(settings_, setting);
        }
    }
}

bool SettingsStore::readPlaylist(OpenKey& key, const char* name) {
    // Asked for its size first: a path of any length reads whole.
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (keys_.queryValue(key.handle(), name, type, nullptr, size) != KeyStore::kSuccess) {
        return false;
    }
    std::string text(size, '\0');
    if (size > 0 &&
        keys_.queryValue(key.handle(), name, type, text.data(), size) != KeyStore::kSuccess) {
        return false;
    }
    text.resize(std::min<std::size_t>(size, text.size()));
    // The stored terminating NUL, and anything after a NUL, is no part of it.
    text.resize(std::strlen(text.c_str()));
    playlistPath_ = text;
    return true;
}

void SettingsStore::writeSettings() {
    OpenKey key(keys_);
    if (key.create(kOwnKey) != KeyStore::kSuccess) return;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName == nullptr || setting.kind == SettingKind::Text) continue;
        writeNumber(key, setting.storedName, settings_.*setting.field);
    }
}

SettingsStore::PlaylistSaved SettingsStore::savePlaylistSetting(std::string_view path) {
    if (path.size() > os::kMaxPathLength) return PlaylistSaved::TooLong;
    OpenKey key(keys_);
    if (key.create(kOwnKey) != KeyStore::kSuccess) return PlaylistSaved::NotWritten;
    const std::string text(path);
    const KeyStore::Result written =
        keys_.setValue(key.handle(), SettingCatalogue::playlist().storedName,
                       KeyStore::kTypeString, text.c_str(),
                       static_cast<std::uint32_t>(text.size() + 1));
    return written == KeyStore::kSuccess ? PlaylistSaved::Saved : PlaylistSaved::NotWritten;
}

}  // namespace zenlith
