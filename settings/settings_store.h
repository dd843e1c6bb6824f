#pragma once

#include "platform/key_store.h"
#include "scene/scene_parameters.h"
#include "settings/saver_settings.h"

namespace zenlith {

// Reads and writes the settings record in the key store, and copies each value
// it reads into the variable through which the scene and the player use it.
class SettingsStore {
  public:
    static constexpr const char* kSystemSaverKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
    static constexpr const char* kOwnKey = "Software\\Corvane\\Zenlith GL Saver";

    SettingsStore(KeyStore& keys, SaverSettings& settings, SceneParameters& scene,
                  PlaylistPath& playlistPath, RepeatFlag& repeatFlag)
        : keys_(keys),
          settings_(settings),
          scene_(scene),
          playlistPath_(playlistPath),
          repeatFlag_(repeatFlag) {}

    // "Password Delay" from the system's screen-saver key (default 5).
    void readSystemSaverSettings();
    // The own key's values into the record and their mirrors; a missing key
    // or value leaves field and mirror as they are.
    void readSettings();
    // The eleven numbers of the own key; silent on failure.
    void writeSettings();
    // "Playlist" as text; silent on failure; playlistPath is not changed.
    void savePlaylistSetting(const char* path);

    // The scene's speed for a "Small Star Speed" index.
    static float smallStarSpeed(std::int32_t index);

  private:
    KeyStore& keys_;
    SaverSettings& settings_;
    SceneParameters& scene_;
    PlaylistPath& playlistPath_;
    RepeatFlag& repeatFlag_;
};

}  // namespace zenlith
