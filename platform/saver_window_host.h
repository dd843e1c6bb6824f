#pragma once

#include <cstdint>

namespace zenlith {

// What the saver window's procedure asks of the window system: the cursor,
// its own close request, the one-second timer, and the steps of the close
// sequence. Windows maps each call to one Win32 call; Linux to X11 and XRandR.
class SaverWindowHost {
  public:
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    // The window's own handle (an HWND on Windows), for the dialogs it owns.
    virtual void* windowHandle() = 0;
    // The cursor in screen coordinates (GetCursorPos).
    virtual Point cursorPosition() = 0;
    // Queues a close request to the window itself (PostMessage WM_CLOSE).
    virtual void postClose() = 0;
    // Sends the cursor question to the window now (SendMessage WM_SETCURSOR).
    virtual void sendSetCursor() = 0;
    // The arrow while true, no cursor while false (SetCursor).
    virtual void setArrowCursor(bool arrow) = 0;
    // A timer of the window with the period; its id, 0 when none was made.
    virtual std::uint32_t startTimer(std::uint32_t periodMs) = 0;
    virtual void killTimer(std::uint32_t timerId) = 0;

    // The close sequence, step by step.
    virtual void setScreenSaverRunning(bool running) = 0;
    virtual void restoreDisplayMode() = 0;
    virtual void showCursor() = 0;
    virtual void releaseGlContext() = 0;
    // Destroys the window; its destroy handling runs before this returns.
    virtual void destroyWindow() = 0;
    // Ends the saver with the exit code (ExitProcess on Windows; Linux leaves
    // the main loop so that every owner releases what it holds).
    virtual void endProcess(int exitCode) = 0;

  protected:
    ~SaverWindowHost() = default;
};

}  // namespace zenlith
