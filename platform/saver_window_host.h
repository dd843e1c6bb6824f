#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace zenlith {

// Why the saver's window could not be made, in the system's words, for
// whoever tells the user.
struct WindowFailure {
    std::string text;
    MessageIcon icon = MessageIcon::None;
};

// A rectangle of the window in its own pixels, origin at the top-left corner.
struct WindowArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowArea&) const = default;
};

// The parts of the monitors that a window covers, in the window's pixels:
// the window and the monitors are given in the screen's (the virtual
// desktop's) pixels; a monitor the window does not reach is left out.
std::vector<WindowArea> monitorsInWindow(const WindowArea& window,
                                         const std::vector<WindowArea>& monitors);

// What the saver window's procedure asks of its window, on the main thread.
class SaverWindowHost {
  public:
    // The window's handle (an HWND on Windows) as the owner of the password
    // dialog; null where the system has none.
    virtual void* windowHandle() = 0;
    // onCloseRequested comes on a later dispatch, after what waits now.
    virtual void requestClose() = 0;
    // The pointer shows (while the password is asked) or stays hidden.
    virtual void showPointer(bool shown) = 0;
    // Pointer motion is measured from where the pointer stands now.
    virtual void markPointerOrigin() = 0;
    // Ends the window: the system's screen-saver state, display mode and
    // pointer as they were, the GL context released, the window gone.
    // onClosed comes before this returns.
    virtual void closeWindow() = 0;
    // The monitors the window covers, in its own pixels; the whole window
    // when it is not a full-screen one.
    virtual std::vector<WindowArea> monitors() const = 0;

  protected:
    ~SaverWindowHost() = default;
};

}  // namespace zenlith
