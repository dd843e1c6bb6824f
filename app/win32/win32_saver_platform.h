#pragma once

#include <memory>

#include "platform/session_lock.h"
#include "platform/system_clock.h"
#include "platform/win32/win32_mci.h"
#include "platform/win32/win32_password_service.h"
#include "platform/win32/win32_resource_source.h"
#include "platform/win32/win32_saver_window.h"
#include "platform/win32/win32_wave_out.h"
#include "shell/saver_run.h"

namespace zenlith {

// The saver's run on Win32: the full-screen window with WGL, the
// executable's resources, the Windows 95/98 password provider, the wave
// mapper and MCI. End notices travel through the window's message queue
// as MM_MCINOTIFY; the run ends inside the window procedure (ExitProcess).
class Win32SaverPlatform final : public SaverPlatform, private EntryEndNotifier {
  public:
    // showCommand: how the window is shown, as the program was started.
    explicit Win32SaverPlatform(int showCommand);
    ~Win32SaverPlatform();
    Win32SaverPlatform(const Win32SaverPlatform&) = delete;
    Win32SaverPlatform& operator=(const Win32SaverPlatform&) = delete;

    std::optional<WindowFailure> openWindow(std::optional<DisplayMode> mode,
                                            WindowEventSink& events) override;
    WindowSize windowSize() const override { return {window_.width(), window_.height()}; }
    SaverWindowHost& windowHost() override { return window_; }
    BufferSwap& bufferSwap() override { return window_; }
    ResourceSource& resources() override { return resources_; }
    PasswordService& passwords() override { return passwords_; }
    bool claimMusic() override;
    std::shared_ptr<SoundOutput> soundOutput() override { return sound_; }
    MediaLayer& mediaLayer() override { return media_; }
    EntryEndNotifier& endNotices() override { return *this; }
    bool pumpEvents() override;
    void waitForEvents(std::int64_t microseconds) override;
    FrameClock& frameClock() override { return clock_; }

  private:
    // Called on a playback thread.
    void postEntryEnded(std::uintptr_t token) override { window_.postEntryEnded(token); }

    Win32SaverWindow window_;
    int showCommand_;
    Win32ResourceSource resources_;
    Win32PasswordService passwords_;
    std::shared_ptr<Win32WaveOut> sound_ = std::make_shared<Win32WaveOut>();
    Win32MediaLayer media_;
    SystemClock clock_;
    // Held while this instance plays the music of the logon session.
    SessionLock musicLock_;
};

}  // namespace zenlith
