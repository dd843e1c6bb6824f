// Fuzz target: any bytes as the settings file. Reading never fails badly,
// and whatever the settings are after reading, writing them and reading
// again gives the same values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/linux/posix/settings_file_store.h"
#include "settings/saver_settings.h"
#include "settings/setting_catalogue.h"
#include "settings/settings_store.h"

namespace {

using zenlith::SaverSettings;

struct Loaded {
    SaverSettings settings;
    zenlith::PlaylistPath playlist{};
};

void read(zenlith::SettingsFileStore& keys, Loaded& loaded) {
    zenlith::SettingsStore store(keys, loaded.settings, loaded.playlist);
    store.readSystemSaverSettings();
    store.readSettings();
}

bool sameNumbers(const SaverSettings& a, const SaverSettings& b) {
    for (const zenlith::SettingDescription& setting : zenlith::SettingCatalogue::all()) {
        if (setting.field != nullptr && a.*setting.field != b.*setting.field) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = "/tmp/zenlith-settings-fuzz-" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    zenlith::SettingsFileStore keys(folder);
    if (std::FILE* file = std::fopen(keys.filePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    Loaded first;
    read(keys, first);
    zenlith::SettingsStore writer(keys, first.settings, first.playlist);
    writer.writeSettings();
    Loaded second;
    read(keys, second);
    if (!sameNumbers(first.settings, second.settings)) __builtin_trap();
    return 0;
}
