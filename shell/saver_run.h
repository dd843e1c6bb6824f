#pragma once

#include <optional>

#include "platform/buffer_swap.h"
#include "platform/frame_clock.h"
#include "platform/key_store.h"
#include "platform/media_player.h"
#include "platform/message_box.h"
#include "platform/password_service.h"
#include "platform/resource_source.h"
#include "platform/saver_window_host.h"
#include "platform/sound_output.h"
#include "platform/window_event_sink.h"
#include "player/entry_end_notifier.h"
#include "settings/saver_settings.h"
#include "settings/setting_catalogue.h"
#include "settings/settings_store.h"
#include "shell/display_mode_table.h"

namespace zenlith {

// The settings of one process as start-up reads them.
struct SaverSetup {
    enum class Source {
        // The key store: the system's screen-saver values, then the
        // defaults, then the product's own values.
        Store,
        // The defaults alone, each taken as given: the host's panel gives the
        // rest on the command line.
        Defaults,
    };

    explicit SaverSetup(KeyStore& keys, Source source = Source::Store)
        : store(keys, settings, playlistPath) {
        if (source == Source::Defaults) {
            SettingCatalogue::giveDefaults(settings);
            return;
        }
        store.readSystemSaverSettings();
        settings.setDefaults();
        store.readSettings();
    }
    SaverSetup(const SaverSetup&) = delete;
    SaverSetup& operator=(const SaverSetup&) = delete;

    SaverSettings settings;
    PlaylistPath playlistPath{};
    SettingsStore store;  // last: it refers to the fields above
};

// A window's drawable in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// What the saver's run asks of a platform. Everything is called on the main
// thread but endNotices(), which playback threads post to.
class SaverPlatform {
  public:
    // Opens the saver's window, with the GL context current, the cursor
    // hidden, the window shown and the system told that a screen saver
    // runs: over the display mode, switched to, when there is one, else over
    // the desktop as it is. The window's events go to events from its
    // creation on. What failed, for the run to say, if anything did.
    virtual std::optional<WindowFailure> openWindow(std::optional<DisplayMode> mode,
                                                    WindowEventSink& events) = 0;
    // The window's size, which the picture takes; it may change while the
    // saver runs.
    virtual WindowSize windowSize() const = 0;
    // The window's side of the window procedure; valid before openWindow,
    // since the procedure is made before the window.
    virtual SaverWindowHost& windowHost() = 0;
    // Presents the frames, once the window is open.
    virtual BufferSwap& bufferSwap() = 0;
    virtual ResourceSource& resources() = 0;
    virtual PasswordService& passwords() = 0;
    // Whether this run may play the music now: never in a host's preview,
    // and not while another instance of the display session (another
    // monitor's, started by the same host) plays it. Once true, the claim
    // holds until the process ends, a crash included. Asked when "PlayMP3"
    // is on, and again about once a second while the answer is no.
    virtual bool claimMusic() = 0;
    // The audio devices, asked for only when there is music: making them
    // starts the system's audio and media layers. The sound output is
    // shared with the playback threads, which may outlive the run.
    virtual std::shared_ptr<SoundOutput> soundOutput() = 0;
    virtual MediaLayer& mediaLayer() = 0;
    // Where the player posts the end of an entry; pumpEvents brings it to
    // the window's events as onEntryEnded. Nothing comes before the window
    // is open or after it is closed.
    virtual EntryEndNotifier& endNotices() = 0;
    // Hands every waiting window event, end notices included, to the
    // window's events, then returns; false once the saver has ended.
    virtual bool pumpEvents() = 0;
    // Sleeps until a window event comes, at most this long.
    virtual void waitForEvents(std::int64_t microseconds) = 0;
    // The steady clock that paces the frames.
    virtual FrameClock& frameClock() = 0;

  protected:
    ~SaverPlatform() = default;
};

// The saver mode: the window over the display mode that "Resolution"
// chooses (or the desktop as it is), the scene at the window's size, moving
// 60 steps a second and drawn when a step has come due, the music when
// "PlayMP3" is on and the platform gives this run the music (playlist, or
// the stored "Playlist" when it is null), and
// the main loop of events and frames until the window's destroy handling
// ends the saver. Returns the exit code: 1 when the window could not be
// made (after its message, caption "Error"), 0 after the end. The music's
// messages (the list's and the player's) go to musicMessages, which must not
// take the focus from a full-screen window: the saver would end.
int runSaver(SaverPlatform& platform, SaverSetup& setup, MessageBoxService& messages,
             MessageBoxService& musicMessages,
             const char* playlist = nullptr);

}  // namespace zenlith
