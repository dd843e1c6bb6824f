// zenlith2.scr: the screen saver's entry point on Windows. The run mode
// comes from the command line the system starts a screen saver with.
#include <windows.h>
// commctrl.h needs the declarations of windows.h first.
#include <commctrl.h>

#include <optional>

#include "platform/system_clock.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/win32_mci.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_password_service.h"
#include "platform/win32/win32_playlist_editor_dialog.h"
#include "platform/win32/win32_resource_source.h"
#include "platform/win32/win32_save_file_dialog.h"
#include "platform/win32/win32_saver_window.h"
#include "platform/win32/win32_settings_dialog.h"
#include "platform/win32/win32_wave_out.h"
#include "player/music_player.h"
#include "player/notice_queue.h"
#include "player/playlist_play_order.h"
#include "playlist/global_playlists.h"
#include "playlist/playlist_editor.h"
#include "playlist/playlist_save_flow.h"
#include "scene/scene.h"
#include "settings/settings_dialog_logic.h"
#include "settings/settings_store.h"
#include "shell/command_line.h"
#include "shell/display_mode_table.h"
#include "shell/guarded_music_control.h"
#include "shell/player_editor_host.h"
#include "shell/player_music_control.h"
#include "shell/saver_window_logic.h"
#include "shell/store_playlist_setting_writer.h"

namespace zenlith {
namespace {

// The settings dialog's owner: the window named on the command line, the
// foreground window for a bare "/c", none for an empty command line. A
// handle that names no window would keep the dialog from opening at all.
HWND configureOwner(const CommandLine& line) {
    HWND owner = line.ownerIsForegroundWindow ? GetForegroundWindow()
                                              : reinterpret_cast<HWND>(line.parentWindow);
    return owner != nullptr && IsWindow(owner) ? owner : nullptr;
}

void runSettingsDialog(HWND owner, SaverSettings& settings, SceneParameters& scene,
                       const PlaylistPath& playlistPath, RepeatFlag& repeatFlag,
                       SettingsStore& store, MessageBoxService& messages) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    // The editor's Load List opens the configured playlist's first entry
    // through the player; nothing is played in this run.
    Win32WaveOut waveOut;
    Win32Mci mci;
    PlaylistPlayOrder order(loadedPlaylist, activePlaylist);
    NoticeQueue notices;
    MusicPlayer player(order, waveOut, mci, messages, notices, repeatFlag);
    PlayerEditorHost host(player, playlistPath);
    Win32SaveFileDialog saveDialog;
    StorePlaylistSettingWriter settingWriter(store);
    PlaylistSaveFlow saveFlow(saveDialog, messages, settingWriter);
    PlaylistEditor editor(editorPlaylist, activePlaylist, host, saveFlow, messages);
    Win32PlaylistEditorDialog editorDialog(editor);

    SettingsDialogLogic logic(settings, scene, repeatFlag, store);
    Win32SettingsDialog dialog(logic, editorDialog);
    dialog.run(owner);
    player.stopCurrent();
}

[[noreturn]] void runSaver(int showCommand, SaverSettings& settings, SceneParameters& scene,
                           const PlaylistPath& playlistPath, RepeatFlag& repeatFlag,
                           MessageBoxService& messages) {
    const DisplayMode mode = displayModeFor(settings.resolution);
    scene.screenWidth = static_cast<float>(mode.width);
    scene.screenHeight = static_cast<float>(mode.height);

    // These live on this frame until the window's destroy handling ends
    // the process.
    SystemClock clock;
    Win32PasswordService passwords;
    PlayerMusicControl music;
    GuardedMusicControl guardedMusic(music);
    Win32SaverWindow window(settings, messages);
    SaverWindowLogic logic(settings, window, clock, passwords, guardedMusic);
    if (!window.create(mode.width, mode.height, logic)) ExitProcess(1);
    window.createGlContext();
    ShowCursor(FALSE);
    window.show(showCommand);
    window.setScreenSaverRunning(true);

    Win32ResourceSource resources;
    Scene picture(scene, clock, resources, window);
    picture.setUpScene();

    // The audio devices are opened only when there is music.
    std::optional<Win32WaveOut> waveOut;
    std::optional<Win32Mci> mci;
    std::optional<PlaylistPlayOrder> order;
    std::optional<MusicPlayer> player;
    if (settings.playMusic != 0) {
        waveOut.emplace();
        mci.emplace();
        order.emplace(loadedPlaylist, activePlaylist);
        player.emplace(*order, *waveOut, *mci, messages, window, repeatFlag);
        music.attach(&*player);
        const GuardedMusicControl::Call call(guardedMusic);
        player->startFromPath(playlistPath.data());
    }

    for (;;) {
        Win32SaverWindow::dispatchWaitingMessages();
        picture.drawFrame();
    }
}

int run(int showCommand) {
    const CommandLine line = CommandLine::parse(GetCommandLineA());

    Win32MessageBox messages;
    playlistMessages.bind(&messages);
    RegistryStore keys;
    static SaverSettings settings;
    static SceneParameters scene;
    static PlaylistPath playlistPath{};
    static RepeatFlag repeatFlag{false};
    SettingsStore store(keys, settings, scene, playlistPath, repeatFlag);
    store.readSystemSaverSettings();
    settings.setDefaults();
    store.readSettings();

    switch (line.mode) {
        case RunMode::ChangePassword: {
            Win32PasswordService passwords;
            passwords.changePassword(reinterpret_cast<HWND>(line.parentWindow));
            return 0;
        }
        case RunMode::Configure:
            runSettingsDialog(configureOwner(line), settings, scene, playlistPath, repeatFlag,
                              store, messages);
            return 0;
        case RunMode::None:
        case RunMode::Preview:
            return 0;
        case RunMode::Saver:
            break;
    }
    runSaver(showCommand, settings, scene, playlistPath, repeatFlag, messages);
}

}  // namespace
}  // namespace zenlith

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    return zenlith::run(showCommand);
}
