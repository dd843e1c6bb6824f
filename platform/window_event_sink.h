#pragma once

#include <cstdint>

namespace zenlith {

// What happens to the saver's window, in the saver's words, whatever the
// window system: each backend turns its own events into these and delivers
// them on the main thread while it dispatches.
class WindowEventSink {
  public:
    // The window exists and its input comes from now on; the display mode
    // has not changed yet.
    virtual void onOpened() = 0;
    // A key went down (keys the system keeps for itself do not come).
    virtual void onKey() = 0;
    // A mouse button went down.
    virtual void onButton() = 0;
    // The pointer moved: how far it now stands from its origin (where it
    // stood when the window opened, or at the last markPointerOrigin).
    virtual void onPointerMoved(std::int64_t dx, std::int64_t dy) = 0;
    // The user turned to another window or program.
    virtual void onDeactivated() = 0;
    // The keyboard focus went elsewhere, a dialog of the saver's own included.
    virtual void onFocusLost() = 0;
    // A request to close the window: the saver's own (requestClose), or
    // anyone else's.
    virtual void onCloseRequested() = 0;
    // The process was asked to end (a signal, the window it draws into went
    // away): the saver ends at once, without a password.
    virtual void onTerminate() = 0;
    // The window is gone: closeWindow has restored what the window changed.
    virtual void onClosed() = 0;
    // An entry's end, which a playback thread posted and the platform brings
    // to the main thread; token names the entry.
    virtual void onEntryEnded(std::uintptr_t token) = 0;

  protected:
    ~WindowEventSink() = default;
};

}  // namespace zenlith
