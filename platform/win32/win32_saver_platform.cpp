#include "platform/win32/win32_saver_platform.h"

namespace zenlith {

bool Win32SaverPlatform::openWindow(std::optional<DisplayMode> mode, WindowEventSink& events) {
    const Win32SaverWindow::Area area = mode ? Win32SaverWindow::Area{0, 0, mode->width, mode->height}
                                             : Win32SaverWindow::desktopArea();
    if (!window_.create(area, mode.has_value(), events)) return false;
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
