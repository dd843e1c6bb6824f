#include "settings/settings_store.h"

#include <cstring>

#include "platform/open_key.h"

namespace zenlith {
namespace {

constexpr float kSmallStarSpeeds[] = {0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f};
constexpr float kOtherSmallStarSpeed = 0.5f;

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

float SettingsStore::smallStarSpeed(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kSmallStarSpeeds))) {
        return kOtherSmallStarSpeed;
    }
    return kSmallStarSpeeds[index];
}

void SettingsStore::readSystemSaverSettings() {
    settings_.passwordDelay = 5;
    OpenKey key(keys_);
    if (key.open(kSystemSaverKey, KeyStore::Access::Read) != KeyStore::kSuccess) return;
    readNumber(key, "Password Delay", settings_.passwordDelay);
}

void SettingsStore::readSettings() {
    settings_.showBackground = 1;
    OpenKey key(keys_);
    if (key.open(kOwnKey, KeyStore::Access::Read) != KeyStore::kSuccess) return;
    SaverSettings& s = settings_;
    if (readNumber(key, "Show Background", s.showBackground))
        scene_.showBackground = s.showBackground;
    if (readNumber(key, "Background Number", s.backgroundNumber)) {
        scene_.backgroundNumber = s.backgroundNumber;
    }
    if (readNumber(key, "Small Star Speed", s.smallStarSpeedIndex)) {
        scene_.smallStarSpeed = smallStarSpeed(s.smallStarSpeedIndex);
    }
    if (readNumber(key, "Small Star Number", s.smallStarNumber)) {
        scene_.smallStarCount = s.smallStarNumber;
    }
    if (readNumber(key, "Large Star Number", s.largeStarNumber)) {
        scene_.largeStarCount = s.largeStarNumber;
    }
    if (readNumber(key, "Show Trails", s.showTrails)) scene_.showTrails = s.showTrails;
    readNumber(key, "Resolution", s.resolution);
    readNumber(key, "PlayMP3", s.playMusic);
    if (readNumber(key, "RepeatMP3", s.repeatPlaylist)) repeatFlag_ = s.repeatPlaylist != 0;
    if (readNumber(key, "Random", s.randomBackground)) {
        scene_.randomBackground = s.randomBackground;
    }
    if (readNumber(key, "Move Random", s.moveRandom)) scene_.moveRandom = s.moveRandom;

    // Read through a buffer of its own, so that a value that does not fit (or
    // fills the buffer without its NUL) leaves playlistPath as it was.
    PlaylistPath text{};
    std::uint32_t type = 0;
    std::uint32_t size = static_cast<std::uint32_t>(text.size());
    if (keys_.queryValue(key.handle(), "Playlist", type, text.data(), size) == KeyStore::kSuccess) {
        const bool terminated = size < text.size() || text[text.size() - 1] == '\0';
        if (terminated) {
            text[size < text.size() ? size : text.size() - 1] = '\0';
            playlistPath_ = text;
        }
    }
}

void SettingsStore::writeSettings() {
    OpenKey key(keys_);
    if (key.create(kOwnKey) != KeyStore::kSuccess) return;
    const SaverSettings& s = settings_;
    writeNumber(key, "Show Background", s.showBackground);
    writeNumber(key, "Background Number", s.backgroundNumber);
    writeNumber(key, "Small Star Speed", s.smallStarSpeedIndex);
    writeNumber(key, "Small Star Number", s.smallStarNumber);
    writeNumber(key, "Large Star Number", s.largeStarNumber);
    writeNumber(key, "Show Trails", s.showTrails);
    writeNumber(key, "Resolution", s.resolution);
    writeNumber(key, "PlayMP3", s.playMusic);
    writeNumber(key, "RepeatMP3", repeatFlag_ ? 1 : 0);
    writeNumber(key, "Random", s.randomBackground);
    writeNumber(key, "Move Random", s.moveRandom);
}

void SettingsStore::savePlaylistSetting(const char* path) {
    OpenKey key(keys_);
    if (key.create(kOwnKey) != KeyStore::kSuccess) return;
    const char* text = path != nullptr ? path : "";
    keys_.setValue(key.handle(), "Playlist", KeyStore::kTypeString, text,
                   static_cast<std::uint32_t>(std::strlen(text) + 1));
}

}  // namespace zenlith
