#pragma once

#include <windows.h>

#include <optional>

#include "platform/saver_window_host.h"

namespace zenlith {

// The saver's one window: registers the "OpenGL" class, creates a borderless
// popup over the chosen display mode, switches the display to that mode at
// 16 bits per pixel, or at the display's own depth where the display has no
// such 16-bit mode (or leaves the desktop as it is), and sets a pixel format
// for the GL context. A failure gives its message and no window.
class Win32DisplayWindow {
  public:
    struct Request {
        const char* title;
        int x;
        int y;
        int width;
        int height;
        BYTE pixelType;
        DWORD pixelFlags;
        // false: the desktop's mode stays. A display without a mode of the
        // size keeps its mode too, and the window covers the desktop.
        bool switchMode;
        WNDPROC procedure;
        void* createParameter;  // reaches the procedure in WM_NCCREATE
    };

    Win32DisplayWindow() = default;
    Win32DisplayWindow(const Win32DisplayWindow&) = delete;
    Win32DisplayWindow& operator=(const Win32DisplayWindow&) = delete;
    // The mode is switched as a temporary full-screen change; a window that
    // goes before the close sequence ran leaves the system as it was.
    ~Win32DisplayWindow();

    // The window (handle()), or what failed.
    std::optional<WindowFailure> create(const Request& request);
    // Back to the registry's display mode (ChangeDisplaySettingsA(null, 0)).
    void restoreDisplayMode();
    void destroy();
    HWND handle() const { return window_; }

  private:
    enum class ModeOutcome { Switched, Kept, Failed };
    // Switches to the mode of this size that chooseDisplayMode picks; Kept
    // when the display has none (or refuses one at its own depth), Failed
    // with failure_ set when a 16-bit mode is refused.
    ModeOutcome switchToModeOfSize(int width, int height);
    bool switchMode(DEVMODEA& mode, bool sixteenBits);
    std::optional<WindowFailure> fail(const char* text, bool errorIcon);

    HWND window_ = nullptr;
    std::optional<WindowFailure> failure_;
    bool modeSwitched_ = false;
};

}  // namespace zenlith
