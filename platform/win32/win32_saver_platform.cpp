#include "platform/win32/win32_saver_platform.h"

namespace zenlith {

bool Win32SaverPlatform::openWindow(DisplayMode mode, WindowEventSink& events) {
    if (!window_.create(mode.width, mode.height, events)) return false;
    window_.createGlContext();
    ShowCursor(FALSE);
    window_.show(showCommand_);
    return true;
}

bool Win32SaverPlatform::pumpEvents() {
    // The loop never ends here: the window's destroy handling ends the process.
    Win32SaverWindow::dispatchWaitingMessages();
    return true;
}

}  // namespace zenlith
