#pragma once

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/linux/alsa/alsa_sound_output.h"
#include "platform/linux/gstreamer/gstreamer_media_layer.h"
#include "platform/linux/x11/x11_saver_window.h"
#include "platform/password_service.h"
#include "platform/session_lock.h"
#include "platform/system_clock.h"
#include "player/notice_queue.h"
#include "resources/embedded_resource_source.h"
#include "shell/saver_options.h"
#include "shell/saver_run.h"

namespace zenlith {

// The saver's run on Linux: the X11 window with GLX (full screen, the root,
// a window of XScreenSaver's or an ordinary one), the textures embedded in
// the program, no password provider, ALSA and GStreamer. End notices wait
// in a queue that the event pump empties; the run ends once the window is
// closed.
class LinuxSaverPlatform final : public SaverPlatform {
  public:
    // Draws where the options say (-root, -window-id, -window or full screen).
    explicit LinuxSaverPlatform(const SaverOptions& options);

    std::optional<WindowFailure> openWindow(std::optional<DisplayMode> mode,
                                            WindowEventSink& events) override;
    WindowSize windowSize() const override { return {window_.width(), window_.height()}; }
    SaverWindowHost& windowHost() override { return window_; }
    BufferSwap& bufferSwap() override { return window_; }
    ResourceSource& resources() override { return resources_; }
    PasswordService& passwords() override { return passwords_; }
    bool claimMusic() override;
    std::shared_ptr<SoundOutput> soundOutput() override;
    MediaLayer& mediaLayer() override;
    EntryEndNotifier& endNotices() override { return notices_; }
    bool pumpEvents() override;
    void waitForEvents(std::int64_t microseconds) override { window_.waitForEvents(microseconds); }
    FrameClock& frameClock() override { return clock_; }

    // Frames, frames per second and CPU time per frame of the run, for -fps.
    void printFrameStatistics(std::FILE* out) const;

  private:
    X11SaverWindow window_;
    X11SaverWindow::Request request_;
    WindowEventSink* events_ = nullptr;
    EmbeddedResourceSource resources_;
    NoPasswordService passwords_;
    bool preview_ = false;
    // Held while this instance plays the music of the user's display.
    SessionLock musicLock_;
    bool musicUnguarded_ = false;
    // Made when the music asks for them: GStreamer starts threads of its own.
    std::shared_ptr<AlsaSoundOutput> sound_;
    std::optional<GstreamerMediaLayer> media_;
    NoticeQueue notices_;
    SystemClock clock_;
};

}  // namespace zenlith
