// zenlith2 on Linux: the screen saver under X11 (full screen, or in a window
// of XScreenSaver's), its settings on the command line, and the
// command-line music player.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/linux/alsa_wave_out.h"
#include "platform/linux/gstreamer_mci.h"
#include "platform/linux/settings_file_store.h"
#include "platform/linux/x11_saver_window.h"
#include "platform/password_service.h"
#include "platform/stderr_message_box.h"
#include "platform/system_clock.h"
#include "player/command_line_player.h"
#include "player/music_player.h"
#include "player/notice_queue.h"
#include "player/playlist_play_order.h"
#include "playlist/global_playlists.h"
#include "resources/embedded_resource_source.h"
#include "scene/scene.h"
#include "settings/settings_store.h"
#include "shell/display_mode_table.h"
#include "shell/player_music_control.h"
#include "shell/saver_options.h"
#include "shell/saver_window_logic.h"
#include "shell/settings_commands.h"

namespace zenlith {
namespace {

// FullScreen leaves the switch and shares the final return, so the function has a result on every
// path.
X11SaverWindow::Kind windowKind(SaverOptions::Target target) {
    switch (target) {
        case SaverOptions::Target::Root:
            return X11SaverWindow::Kind::Root;
        case SaverOptions::Target::WindowId:
            return X11SaverWindow::Kind::Foreign;
        case SaverOptions::Target::Window:
            return X11SaverWindow::Kind::Ordinary;
        case SaverOptions::Target::FullScreen:
            break;
    }
    return X11SaverWindow::Kind::FullScreen;
}

// The settings file's lines that could not be read: their values keep
// their defaults, and the file keeps the lines.
void reportDamagedLines(const SettingsFileStore& keys) {
    const std::vector<std::string> damaged = keys.unreadableLines();
    for (const std::string& line : damaged) {
        // Shown as printable text, cut to a screen line.
        std::string shown;
        for (const char c : line) {
            // Tested before a character is added, so a line of exactly 60 characters is shown
            // whole and a longer one gets "..." after its first 60.
            if (shown.size() == 60) {
                shown += "...";
                break;
            }
            // Control characters and bytes outside ASCII become '?', so a damaged file cannot send
            // control sequences to the terminal. Where char is signed, bytes from 0x80 up are
            // negative and fail the first test.
            shown += c >= 0x20 && c < 0x7f ? c : '?';
        }
        std::fprintf(stderr, "zenlith2: %s: cannot read \"%s\"; its value keeps the default\n",
                     keys.filePath().c_str(), shown.c_str());
    }
}

// Runs the saver from opening the window to its end. The result is the process exit code: 1 if the
// window does not open, otherwise the window's own. The settings store is not passed in, so
// nothing here writes settings back.
int runSaver(const SaverOptions& options, SaverSettings& settings, SceneParameters& scene,
             const PlaylistPath& playlistPath, RepeatFlag& repeatFlag,
             MessageBoxService& messages) {
    const DisplayMode mode = displayModeFor(settings.resolution);
    scene.screenWidth = static_cast<float>(mode.width);
    scene.screenHeight = static_cast<float>(mode.height);

    SystemClock clock;
    NoPasswordService passwords;
    PlayerMusicControl music;
    X11SaverWindow window(messages);
    SaverWindowLogic logic(settings, window, clock, passwords, music);
    X11SaverWindow::catchTerminationSignals();

    X11SaverWindow::Request request;
    request.kind = windowKind(options.target);
    request.windowId = options.windowId;
    request.width = mode.width;
    request.height = mode.height;
    request.showFps = options.showFps;
    // Comes before the scene and the music, so a failure returns with neither started.
    if (!window.open(request, logic)) return 1;
    window.setScreenSaverRunning(true);

    EmbeddedResourceSource resources;
    // Built only once the window is open, because OpenGL calls such as glViewport() below need a
    // current context.
    Scene picture(scene, clock, resources, window);
    picture.setUpScene();
    // The picture keeps the chosen mode's coordinates, stretched over the
    // window when the display runs at another size.
    glViewport(0, 0, window.width(), window.height());

    // The player exists only with music: it starts the audio and media layers.
    std::optional<AlsaWaveOut> waveOut;
    std::optional<GstreamerMci> mci;
    std::optional<PlaylistPlayOrder> order;
    std::optional<MusicPlayer> player;
    NoticeQueue notices;
    if (settings.playMusic != 0) {
        // The output, the media layer and the play order are built first, since the player is
        // constructed from references to all three.
        waveOut.emplace(AlsaWaveOut::deviceFromEnvironment());
        mci.emplace();
        order.emplace(loadedPlaylist, activePlaylist);
        player.emplace(*order, *waveOut, *mci, messages, notices, repeatFlag);
        music.attach(&*player);
        // A -playlist of this run may be longer than the stored value's buffer.
        player->startFromPath(options.playlist ? options.playlist->c_str() : playlistPath.data());
    }

    // Each round handles window events, then waiting media notices, then draws one frame. Both
    // earlier steps can end the saver, hence the repeated ended() tests: no further notice is
    // handled and no frame is drawn once it has ended.
    while (!window.ended()) {
        window.dispatchPendingEvents();
        std::uintptr_t token = 0;
        while (!window.ended() && notices.next(token, 0)) logic.onMediaNotify(token);
        if (window.ended()) break;
        // Only the viewport follows a new window size; the scene's width and height stay those of
        // the chosen mode.
        if (window.takeResize()) glViewport(0, 0, window.width(), window.height());
        picture.drawFrame();
    }
    if (options.showFps) {
        const X11SaverWindow::FrameStatistics figures = window.statistics();
        // At least 1, so the CPU time per frame has a divisor even when nothing was drawn. With
        // 2.4 s of CPU time over 600 frames it prints 4.000 ms.
        const double frames = figures.frames > 0 ? static_cast<double>(figures.frames) : 1.0;
        std::fprintf(stderr,
                     "zenlith2: %llu frames in %.2f s: %.1f frames/s, %.3f ms CPU per frame\n",
                     static_cast<unsigned long long>(figures.frames), figures.seconds,
                     static_cast<double>(figures.frames) / figures.seconds,
                     figures.processCpuSeconds * 1000.0 / frames);
    }
    // Locals are destroyed in reverse order, so the player goes before music and logic do.
    // Detaching it here keeps music from holding a pointer to a destroyed player.
    music.attach(nullptr);
    return window.exitCode();
}

// Picks one job per run, in this order: the command-line player, storing assignments, a mode that
// ends at once, or the saver. Exit code 2 means unusable arguments, and 1 a failed assignment or a
// saver window that did not open.
int run(int argc, char** argv) {
    StderrMessageBox messages;
    // Done ahead of both music paths, because the command-line player and the saver work on the
    // same global playlists.
    playlistMessages.bind(&messages);
    // Tested before the saver's options are parsed, so the player's arguments never reach
    // SaverOptions::parse() and its run does not open the settings file.
    if (CommandLinePlayer::wanted(argc, argv)) {
        AlsaWaveOut waveOut(AlsaWaveOut::deviceFromEnvironment());
        GstreamerMci mci;
        PlaylistPlayOrder order(loadedPlaylist, activePlaylist);
        CommandLinePlayer player(order, waveOut, mci, messages);
        return player.run(argc, argv);
    }

    SaverOptions options;
    std::string error;
    // getenv() gives null when the variable is unset, and that null is passed on as it is.
    if (!SaverOptions::parse(argc, argv, std::getenv(SaverOptions::kWindowVariable), options,
                             error)) {
        std::fprintf(stderr, "zenlith2: %s\n%s", error.c_str(), SaverOptions::usage());
        return 2;
    }

    SettingsFileStore keys(SettingsFileStore::defaultFolder());
    reportDamagedLines(keys);
    if (!options.assignments.empty()) {
        int failures = 0;
        // A failed assignment does not stop the rest: with one bad out of three, the other two are
        // still tried and the exit code is 1.
        for (const std::string& assignment : options.assignments) {
            if (!SettingsCommands::assign(keys, assignment, error)) {
                std::fprintf(stderr, "zenlith2: %s\n", error.c_str());
                ++failures;
            }
        }
        return failures == 0 ? 0 : 1;
    }

    SaverSettings settings;
    SceneParameters scene;
    PlaylistPath playlistPath{};
    RepeatFlag repeatFlag{false};
    SettingsStore store(keys, settings, scene, playlistPath, repeatFlag);
    store.readSystemSaverSettings();
    // Must come before readSettings(), which leaves the field of a missing value as it is; the
    // other way round, the defaults would overwrite what was read. The password delay read just
    // above is not among the fields it sets.
    settings.setDefaults();
    store.readSettings();

    switch (options.mode) {
        case RunMode::Configure:
            // Prints the values as read from the store, since this run's options are applied only
            // after the switch.
            SettingsCommands::print(stdout, keys.filePath(), settings, playlistPath);
            return 0;
        case RunMode::ChangePassword: {
            NoPasswordService passwords;
            passwords.changePassword(nullptr);
            return 0;
        }
        // These modes do nothing here and count as success.
        case RunMode::None:
        case RunMode::Preview:
            return 0;
        case RunMode::Saver:
            break;
    }
    // Applied after the stored values, so this run's options win over them. They change only the
    // variables in memory, so the next run starts from the stored values again.
    options.applyTo(settings, scene, playlistPath, repeatFlag);
    return runSaver(options, settings, scene, playlistPath, repeatFlag, messages);
}

}  // namespace
}  // namespace zenlith

int main(int argc, char** argv) {
    return zenlith::run(argc, argv);
}
