#pragma once

#include <string>

#include "playlist/playlist_setting_writer.h"
#include "settings/settings_store.h"

namespace zenlith {

// The save flow's "Playlist" setting, written through the settings store.
class StorePlaylistSettingWriter final : public PlaylistSettingWriter {
  public:
    explicit StorePlaylistSettingWriter(SettingsStore& store) : store_(store) {}
    void savePlaylistSetting(std::string_view path) override {
        const std::string text(path);
        store_.savePlaylistSetting(text.c_str());
    }

  private:
    SettingsStore& store_;
};

}  // namespace zenlith
