#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/saver_settings.h"
#include "settings/setting_catalogue.h"
#include "shell/run_mode.h"

namespace zenlith {

// The Linux command line: the Windows switches (/s, /c, /p, /a, /l, also with
// '-'), the XScreenSaver conventions (-root, -window-id ID, -window, -fps,
// XSCREENSAVER_WINDOW) and one option per setting, which overrides the
// settings file for this run.
struct SaverOptions {
    enum class Target {
        FullScreen,  // a window of our own over the whole screen
        Root,        // the root window
        WindowId,    // a window made by someone else (-window-id, XSCREENSAVER_WINDOW)
        Window,      // an ordinary window
    };
    // --help and --version, answered before anything else is read.
    enum class Answer { None, Usage, Version };
    static constexpr const char* kWindowVariable = "XSCREENSAVER_WINDOW";

    Answer answer = Answer::None;

    RunMode mode = RunMode::Configure;
    Target target = Target::FullScreen;
    // XScreenSaver started the run (-root, -window-id, XSCREENSAVER_WINDOW):
    // its panel gives the settings on the command line, and the settings
    // file is not read.
    bool fromXScreenSaver = false;
    // -window-id on the command line: a host's preview of the saver
    // (xscreensaver-settings draws its preview so), which never plays music.
    // XScreenSaver's own runs name their window in XSCREENSAVER_WINDOW.
    bool preview = false;
    std::uint64_t windowId = 0;
    bool showFps = false;
    // One run's values of the flags and numbers, in the catalogue's order.
    std::array<std::optional<std::int32_t>, kSettingCount> overrides{};
    std::optional<std::string> playlist;
    // "NAME=VALUE" texts of --set.
    std::vector<std::string> assignments;

    // A command line that cannot be read: what is wrong with it, in the
    // user's words; empty for none.
    struct Error {
        std::string text;
        explicit operator bool() const { return !text.empty(); }
    };
    // The command line into options; screensaverWindow is the environment's
    // XSCREENSAVER_WINDOW, or null.
    static Error parse(int argc, const char* const* argv, const char* screensaverWindow,
                       SaverOptions& options);
    // A window id as X11 programs write them: decimal, 0x hex or 0 octal.
    static bool parseWindowId(const char* text, std::uint64_t& id);

    // The run's values into the record, each marked given.
    void applyTo(SaverSettings& settings, PlaylistPath& playlistPath) const;

    // The command line's summary, one option of every setting included.
    static std::string usage();
    // "zenlith2 VERSION", a line.
    static std::string versionLine();
};

}  // namespace zenlith
