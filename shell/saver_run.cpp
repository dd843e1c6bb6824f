#include "shell/saver_run.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system_clock.h"
#include "player/music_player.h"
#include "player/playlist_play_order.h"
#include "playlist/expanded_playlist.h"
#include "playlist/playlist_messages.h"
#include "shell/frame_pacer.h"
#include "shell/monitor_scenes.h"
#include "shell/saver_window_logic.h"
#include "shell/scene_settings.h"
#include "shell/unwrapped_path.h"

namespace zenlith {
namespace {

constexpr std::int64_t kMusicClaimIntervalMicroseconds = 1'000'000;

// The window procedure's music requests, carried to the player once there
// is one. A player operation that shows a message box (a list that cannot
// be read, an entry that does not open) lets the window procedure run in
// the box's message loop; a stop from there would wait for the very
// operation it interrupts, for ever. Such requests are dropped: the
// operation that runs decides the music's state.
class SaverMusic final : public MusicControl {
  public:
    void attach(MusicPlayer* player) { player_ = player; }

    // One player operation of the run; requests that come meanwhile are dropped.
    class Call {
      public:
        explicit Call(SaverMusic& music) : music_(music), entered_(!music.busy_) {
            music_.busy_ = true;
        }
        ~Call() {
            if (entered_) music_.busy_ = false;
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        bool entered() const { return entered_; }

      private:
        SaverMusic& music_;
        bool entered_;
    };

    void stopAndRewind() override {
        const Call call(*this);
        if (call.entered() && player_ != nullptr) player_->stopAndRewind();
    }
    void entryEnded(std::uintptr_t token) override {
        const Call call(*this);
        if (call.entered() && player_ != nullptr) player_->handleEndNotice(token);
    }

  private:
    MusicPlayer* player_ = nullptr;
    bool busy_ = false;  // the main thread only
};

}  // namespace

int runSaver(SaverPlatform& platform, SaverSetup& setup, MessageBoxService& messages,
             MessageBoxService& musicMessages, const char* playlist) {
    SaverSettings& settings = setup.settings;
    std::optional<DisplayMode> mode;
    if (switchesDisplayMode(settings.resolution)) mode = displayModeFor(settings.resolution);

    SystemClock clock;
    SaverMusic music;
    SaverWindowLogic logic(settings, platform.windowHost(), clock, platform.passwords(), music);
    if (const std::optional<WindowFailure> failure = platform.openWindow(mode, logic)) {
        messages.show(nullptr, failure->text, "Error", MessageButtons::Ok, failure->icon);
        return 1;
    }

    // A picture per monitor the window covers, each at its monitor's size:
    // the mode's when the display was switched, the desktop's monitors or
    // the window's otherwise.
    WindowSize size = platform.windowSize();
    MonitorScenes pictures(sceneParametersFor(settings), clock, platform.resources(),
                           platform.bufferSwap());
    pictures.layOut(size, platform.windowHost().monitors());

    // The player exists only with music: it needs the audio devices. It
    // goes before the flag it reads.
    RepeatFlag repeat{settings.repeatPlaylist != 0};
    PlaylistMessages playlistProblems(musicMessages);
    MessageBoxReporter musicProblems(musicMessages);
    Playlist loadedPlaylist(playlistProblems);
    ExpandedPlaylist activePlaylist(playlistProblems);
    std::optional<PlaylistPlayOrder> order;
    std::optional<MusicPlayer> player;
    FrameClock& frameClock = platform.frameClock();
    // Another instance of the display session may hold the music: it is
    // asked for again now and then, so that it comes back when that one ends.
    bool wantsMusic = settings.playMusic != 0;
    std::int64_t nextClaim = frameClock.microseconds();
    const auto claimMusic = [&] {
        nextClaim = frameClock.microseconds() + kMusicClaimIntervalMicroseconds;
        if (!platform.claimMusic()) return;
        wantsMusic = false;
        std::shared_ptr<SoundOutput> sound = platform.soundOutput();
        MediaLayer& mediaLayer = platform.mediaLayer();
        order.emplace(loadedPlaylist, activePlaylist);
        player.emplace(*order, std::move(sound), mediaLayer, musicProblems,
                       platform.endNotices(), repeat);
        music.attach(&*player);
        const SaverMusic::Call call(music);
        // A host's panel may have wrapped a long path it gives.
        const std::string path =
            unwrappedPath(playlist != nullptr ? std::string_view(playlist) : setup.playlistPath);
        player->startFromPath(path.c_str());
    };
    if (wantsMusic) claimMusic();

    // Between frames the saver sleeps: a frame comes only when a step is
    // due, whether or not the display waits for its retrace.
    FramePacer pacer(frameClock, settings.frameDelay);
    while (platform.pumpEvents()) {
        if (wantsMusic && frameClock.microseconds() >= nextClaim) claimMusic();
        const WindowSize now = platform.windowSize();
        if (now != size) {
            size = now;
            pictures.layOut(size, platform.windowHost().monitors());
        }
        const int steps = pacer.stepsDue();
        if (steps == 0) {
            platform.waitForEvents(pacer.microsecondsToNextFrame());
            continue;
        }
        for (int i = 0; i < steps; ++i) pictures.step();
        pictures.draw();
    }
    music.attach(nullptr);
    return 0;
}

}  // namespace zenlith
