#pragma once

#include <string_view>

#include "platform/key_store.h"
#include "settings/saver_settings.h"

namespace zenlith {

// Reads and writes the settings record in the key store, one value per stored
// setting of the catalogue.
class SettingsStore {
  public:
    SettingsStore(KeyStore& keys, SaverSettings& settings, PlaylistPath& playlistPath)
        : keys_(keys), settings_(settings), playlistPath_(playlistPath) {}

    // "Password Delay" from the system's screen-saver key (default 5).
    void readSystemSaverSettings();
    // The own key's values into the record, each marked given; a missing key
    // or value leaves its field as it is.
    void readSettings();
    // Every stored number and flag of the own key, in the catalogue's order,
    // as one change.
    StoreError writeSettings();
    enum class PlaylistSaved { Saved, TooLong, NotWritten };
    // "Playlist" as text, unless the path is longer than the platform's
    // paths (os::kMaxPathLength); playlistPath is not changed.
    PlaylistSaved savePlaylistSetting(std::string_view path);

  private:
    KeyStore& keys_;
    SaverSettings& settings_;
    PlaylistPath& playlistPath_;
};

}  // namespace zenlith
