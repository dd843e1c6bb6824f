// Prints how long a settings.ini of many names takes to read as the saver
// reads it at start-up, and to change one value in. Figures only; nothing
// here fails on a slow machine.

#include <cstdio>
#include <string>

#include "platform/linux/posix/settings_file_store.h"
#include "settings/saver_settings.h"
#include "settings/settings_store.h"
#include "tests/support/best_time.h"
#include "tests/support/temp_dir.h"

int main() {
    using namespace zenlith;
    for (const int names : {20000, 100000}) {
        testing::TempDir folder;
        // The saver's own values, and as many more as another program (or
        // a script gone wrong) may have left in the file.
        std::string text =
            "; Zenlith2 GL settings\n\n[Software\\Corvane\\Zenlith GL Saver]\n"
            "\"Background Number\"=dword:00000003\n";
        for (int i = 0; i < names; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "\"Extra %d\"=dword:%08x\n", i, i);
            text += line;
        }
        text += "\"Playlist\"=\"/music/party.lst\"\n";
        folder.write("settings.ini", text);
        const std::string where = folder.path().string();

        int background = 0;
        const double read = testing::bestMilliseconds(5, [&] {
            SettingsFileStore keys(where);
            SaverSettings settings;
            PlaylistPath playlist{};
            SettingsStore store(keys, settings, playlist);
            store.readSystemSaverSettings();
            store.readSettings();
            keys.unreadableLines();
            background = settings.backgroundNumber;
        });
        int changes = 0;
        const double set = testing::bestMilliseconds(5, [&] {
            SettingsFileStore keys(where);
            const StoredValue value[] = {{"Resolution", std::int32_t{changes++ & 0xff}}};
            keys.write(StoreKey::Product, value);
        });
        std::printf(
            "settings.ini of %d names (%zu bytes): start-up read %.2f ms, one change "
            "%.2f ms (background %d)\n",
            names + 2, text.size(), read, set, background);
    }
    return 0;
}
