#include "app/win32/win32_settings_run.h"

// commctrl.h needs the declarations of windows.h first.
#include <commctrl.h>

#include <memory>
#include <string>

#include "platform/win32/win32_mci.h"
#include "app/win32/win32_playlist_editor_dialog.h"
#include "platform/win32/win32_save_file_dialog.h"
#include "app/win32/win32_settings_dialog.h"
#include "platform/win32/win32_wave_out.h"
#include "player/music_player.h"
#include "player/notice_queue.h"
#include "player/playlist_play_order.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist_editor.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_save_flow.h"
#include "settings/settings_dialog_logic.h"

namespace zenlith {
namespace {

// The playlist editor's requests to the music player: the playlistActive
// flag for Save List, and Load List's reload of the playlist configured at
// program start (not one saved since).
class PlayerEditorHost final : public PlaylistEditorHost {
  public:
    PlayerEditorHost(MusicPlayer& player, const PlaylistPath& playlistPath)
        : player_(player), playlistPath_(playlistPath) {}

    void setPlaylistActive() override { player_.setPlaylistActive(); }
    bool playlistActive() const override { return player_.playlistActive(); }
    void loadConfiguredPlaylist() override {
        player_.setCurrentPath(playlistPath_.c_str());
        player_.loadAndOpenFirst();
    }

  private:
    MusicPlayer& player_;
    const PlaylistPath& playlistPath_;
};

// The save flow's "Playlist" setting, written through the settings store.
class StorePlaylistSettingWriter final : public PlaylistSettingWriter {
  public:
    explicit StorePlaylistSettingWriter(SettingsStore& store) : store_(store) {}
    Result savePlaylistSetting(std::string_view path) override {
        switch (store_.savePlaylistSetting(path)) {
            case SettingsStore::PlaylistSaved::Saved:
                return Result::Set;
            case SettingsStore::PlaylistSaved::TooLong:
                return Result::TooLong;
            case SettingsStore::PlaylistSaved::NotWritten:
                break;
        }
        return Result::NotWritten;
    }

  private:
    SettingsStore& store_;
};

}  // namespace

void runSettingsDialog(HWND owner, SaverSetup& setup, MessageBoxService& messages) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    auto sound = std::make_shared<Win32WaveOut>();
    Win32MediaLayer media;
    // The player's lists and the editor's working list: Load List takes the
    // player's, OK builds the player's play order from the editor's.
    PlaylistMessages playlistProblems(messages);
    Playlist loadedPlaylist(playlistProblems);
    ExpandedPlaylist activePlaylist(playlistProblems);
    Playlist editorPlaylist(playlistProblems);
    PlaylistPlayOrder order(loadedPlaylist, activePlaylist);
    NoticeQueue notices;
    RepeatFlag repeatFlag{setup.settings.repeatPlaylist != 0};
    MessageBoxReporter problems(messages);
    MusicPlayer player(order, std::move(sound), media, problems, notices, repeatFlag);
    PlayerEditorHost host(player, setup.playlistPath);
    Win32SaveFileDialog saveDialog;
    StorePlaylistSettingWriter settingWriter(setup.store);
    PlaylistSaveFlow saveFlow(saveDialog, settingWriter);
    PlaylistEditorMessages editorMessages(messages);
    PlaylistEditor editor(editorPlaylist, activePlaylist, host, saveFlow, editorMessages);
    Win32PlaylistEditorDialog editorDialog(editor);

    SettingsDialogLogic logic(setup.settings, setup.store);
    Win32SettingsDialog dialog(logic, editorDialog);
    dialog.run(owner);
    player.stopCurrent();
}

}  // namespace zenlith
