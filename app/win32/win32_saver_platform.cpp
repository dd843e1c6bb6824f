#include "app/win32/win32_saver_platform.h"

// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

#include <string>

namespace zenlith {

// Waits between frames end within a millisecond of their time, not at the
// system's default tick of 15.6 ms.
Win32SaverPlatform::Win32SaverPlatform(int showCommand) : showCommand_(showCommand) {
    timeBeginPeriod(1);
}

Win32SaverPlatform::~Win32SaverPlatform() {
    timeEndPeriod(1);
}

std::optional<WindowFailure> Win32SaverPlatform::openWindow(std::optional<DisplayMode> mode,
                                                            WindowEventSink& events) {
    const Win32SaverWindow::Area area =
        mode ? Win32SaverWindow::Area{0, 0, mode->width, mode->height}
             : Win32SaverWindow::desktopArea();
    if (std::optional<WindowFailure> failure = window_.create(area, mode.has_value(), events)) {
        return failure;
    }
    window_.createGlContext();
    ShowCursor(FALSE);
    window_.show(showCommand_);
    Win32SaverWindow::setScreenSaverRunning(true);
    return std::nullopt;
}

bool Win32SaverPlatform::claimMusic() {
    std::string problem;
    // A mutex the system refuses guards nothing: the music plays, as alone.
    return musicLock_.tryTake("music", problem) != SessionLock::Outcome::HeldElsewhere;
}

void Win32SaverPlatform::waitForEvents(std::int64_t microseconds) {
    // Whole milliseconds, rounded up: a wait never ends before the step is due.
    const auto milliseconds = static_cast<DWORD>((microseconds + 999) / 1000);
    if (milliseconds > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
}

bool Win32SaverPlatform::pumpEvents() {
    // The loop never ends here: the window's destroy handling ends the process.
    Win32SaverWindow::dispatchWaitingMessages();
    return true;
}

}  // namespace zenlith
