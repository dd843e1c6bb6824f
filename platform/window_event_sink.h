#pragma once

#include <cstdint>

namespace zenlith {

// The saver window's messages as the window procedure sees them, whatever
// the window system: Windows delivers them from its message queue, Linux
// translates X11 events into them.
class WindowEventSink {
  public:
    // The window exists (WM_CREATE), before the display mode changes.
    virtual void onCreate() = 0;
    // The window is being destroyed (WM_DESTROY).
    virtual void onDestroy() = 0;
    // Activation or focus changed; active false when it was lost
    // (WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE; X11 FocusOut).
    virtual void onActivate(bool active) = 0;
    // The keyboard focus went elsewhere (WM_KILLFOCUS).
    virtual void onKillFocus() = 0;
    // A close request (WM_CLOSE), whoever sent it.
    virtual void onClose() = 0;
    // The window asks which cursor to show (WM_SETCURSOR).
    virtual void onSetCursor() = 0;
    // A key or mouse button went down (WM_KEYDOWN, WM_xBUTTONDOWN).
    virtual void onKeyOrButtonDown() = 0;
    // A system command; true when it was swallowed (WM_SYSCOMMAND).
    virtual bool onSysCommand(std::uint32_t command) = 0;
    // The mouse moved (WM_MOUSEMOVE); the cursor position is asked separately.
    virtual void onMouseMove() = 0;
    // A media entry ended (MM_MCINOTIFY); token names the entry.
    virtual void onMediaNotify(std::uintptr_t token) = 0;
    // The process was asked to end (SIGTERM, SIGINT, or the window it draws
    // into went away): the saver ends at once, without a password.
    virtual void onTerminate() = 0;

  protected:
    ~WindowEventSink() = default;
};

}  // namespace zenlith
