#include "settings/settings_store.h"

#include <string>
#include <vector>

#include "platform/path_style.h"
#include "settings/setting_catalogue.h"

namespace zenlith {

void SettingsStore::readSystemSaverSettings() {
    settings_.passwordDelay = 5;
    const ValueRequest delay[] = {{"Password Delay", ValueKind::Number}};
    const auto found = keys_.read(StoreKey::SystemSaver, delay);
    if (found[0]) settings_.passwordDelay = std::get<std::int32_t>(*found[0]);
}

void SettingsStore::readSettings() {
    std::vector<const SettingDescription*> stored;
    std::vector<ValueRequest> wanted;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName == nullptr) continue;
        stored.push_back(&setting);
        wanted.push_back({setting.storedName, setting.kind == SettingKind::Text
                                                  ? ValueKind::Text
                                                  : ValueKind::Number});
    }
    const auto found = keys_.read(StoreKey::Product, wanted);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!found[i]) continue;
        if (const auto* text = std::get_if<std::string>(&*found[i])) {
            playlistPath_ = *text;
        } else {
            settings_.*stored[i]->field = std::get<std::int32_t>(*found[i]);
        }
        SettingCatalogue::markGiven(settings_, *stored[i]);
    }
}

StoreError SettingsStore::writeSettings() {
    std::vector<StoredValue> values;
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName == nullptr || setting.kind == SettingKind::Text) continue;
        values.push_back({setting.storedName, settings_.*setting.field});
    }
    return keys_.write(StoreKey::Product, values);
}

SettingsStore::PlaylistSaved SettingsStore::savePlaylistSetting(std::string_view path) {
    if (path.size() > os::kMaxPathLength) return PlaylistSaved::TooLong;
    const StoredValue value[] = {{SettingCatalogue::playlist().storedName, std::string(path)}};
    return keys_.write(StoreKey::Product, value) ? PlaylistSaved::NotWritten : PlaylistSaved::Saved;
}

}  // namespace zenlith
