// zenlith2 on Linux: the screen saver under X11 (full screen, or in a window
// of XScreenSaver's), its settings on the command line, and the
// command-line music player.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/linux/alsa/alsa_sound_output.h"
#include "platform/linux/gstreamer/gstreamer_media_layer.h"
#include "app/linux/linux_saver_platform.h"
#include "platform/linux/posix/settings_file_store.h"
#include "platform/stderr_message_box.h"
#include "player/command_line_player.h"
#include "player/playlist_play_order.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist_messages.h"
#include "shell/saver_options.h"
#include "shell/saver_run.h"
#include "shell/settings_commands.h"

namespace zenlith {
namespace {

int run(int argc, char** argv) {
    // The one question the saver and the player ask is "Continue to warn?"
    // about a file a list names that is not there: Yes, so that standard
    // error names every one.
    StderrMessageBox messages(MessageResult::Yes);
    // The player's problems: one line each on standard error.
    MessageBoxReporter musicProblems(messages);
    if (CommandLinePlayer::wanted(argc, argv)) {
        auto sound = std::make_shared<AlsaSoundOutput>(AlsaSoundOutput::deviceFromEnvironment());
        GstreamerMediaLayer media;
        PlaylistMessages playlistProblems(messages);
        Playlist loaded(playlistProblems);
        ExpandedPlaylist active(playlistProblems);
        PlaylistPlayOrder order(loaded, active);
        CommandLinePlayer player(order, std::move(sound), media, musicProblems);
        return player.run(argc, argv);
    }

    SaverOptions options;
    if (const SaverOptions::Error error =
            SaverOptions::parse(argc, argv, std::getenv(SaverOptions::kWindowVariable), options)) {
        std::fprintf(stderr, "zenlith2: %s\n%s", error.text.c_str(), SaverOptions::usage().c_str());
        return 2;
    }
    switch (options.answer) {
        case SaverOptions::Answer::Usage:
            std::fputs(SaverOptions::usage().c_str(), stdout);
            return 0;
        case SaverOptions::Answer::Version:
            std::fputs(SaverOptions::versionLine().c_str(), stdout);
            return 0;
        case SaverOptions::Answer::None:
            break;
    }

    SettingsFileStore keys(SettingsFileStore::defaultFolder());
    // XScreenSaver's runs take their settings from its panel alone.
    const bool panelRun = options.fromXScreenSaver && options.assignments.empty();
    if (!panelRun) {
        SettingsCommands::reportUnreadable(stderr, keys.filePath(), keys.unreadableLines());
    }
    if (!options.assignments.empty()) {
        return SettingsCommands::assignAll(keys, options.assignments, stderr);
    }

    SaverSetup setup(keys, panelRun ? SaverSetup::Source::Defaults : SaverSetup::Source::Store);
    options.applyTo(setup.settings, setup.playlistPath);
    switch (options.mode) {
        case RunMode::Configure:
            // What a run with these options uses.
            SettingsCommands::print(stdout, panelRun ? std::string() : keys.filePath(),
                                    setup.settings, setup.playlistPath);
            return 0;
        case RunMode::ChangePassword:
            // No password provider: nothing to change.
        case RunMode::None:
        case RunMode::Preview:
            return 0;
        case RunMode::Saver:
            break;
    }
    LinuxSaverPlatform platform(options);
    const int code = runSaver(platform, setup, messages, messages);
    if (options.showFps && code == 0) platform.printFrameStatistics(stderr);
    return code;
}

}  // namespace
}  // namespace zenlith

int main(int argc, char** argv) {
    return zenlith::run(argc, argv);
}
