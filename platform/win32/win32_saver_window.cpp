#include "platform/win32/win32_saver_window.h"

namespace zenlith {

// The origin can be negative: with a 1280 pixel wide monitor to the left of a 1920 wide primary
// one, x is -1280 and the width 3200.
Win32SaverWindow::Area Win32SaverWindow::desktopArea() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::optional<WindowFailure> Win32SaverWindow::create(const Area& area, bool switchMode,
                                                      WindowEventSink& events) {
    events_ = &events;
    area_ = area;
    const Win32DisplayWindow::Request request{"minimal",
                                              area.x,
                                              area.y,
                                              area.width,
                                              area.height,
                                              PFD_TYPE_RGBA,
                                              PFD_DOUBLEBUFFER,
                                              switchMode,
                                              &procedure,
                                              this};
    if (std::optional<WindowFailure> failure = display_.create(request)) {
        // A window left by the failure goes without the saver's destroy handling.
        events_ = nullptr;
        return failure;
    }
    // The mode changes the primary monitor only: the window then reaches
    // over the others as well, each with its own picture.
    if (switchMode && GetSystemMetrics(SM_CMONITORS) > 1) {
        const Area desktop = desktopArea();
        SetWindowPos(display_.handle(), HWND_TOP, desktop.x, desktop.y, desktop.width,
                     desktop.height, SWP_NOACTIVATE);
    }
    // Where the window ended up: over the mode, or over the desktop when the
    // display had no mode of the size.
    RECT placed{};
    GetWindowRect(display_.handle(), &placed);
    area_ = {placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top};
    RECT client{};
    GetClientRect(display_.handle(), &client);
    width_ = client.right - client.left;
    height_ = client.bottom - client.top;
    noticeTarget_ = display_.handle();
    return std::nullopt;
}

void Win32SaverWindow::setScreenSaverRunning(bool running) {
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, nullptr, 0);
}

void Win32SaverWindow::dispatchWaitingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

LRESULT CALLBACK Win32SaverWindow::procedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // The first message that carries the object's pointer. It is kept with the window, so later
    // messages find the object without a global; anything earlier gets the default handling.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* self = static_cast<Win32SaverWindow*>(creation->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32SaverWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr || self->events_ == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->handle(window, message, wParam, lParam);
}

LRESULT Win32SaverWindow::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowEventSink& events = *events_;
    switch (message) {
        case WM_CREATE:
            GetCursorPos(&pointerOrigin_);
            events.onOpened();
            // The saver's one-second timer: its ticks get the default handling.
            timerId_ = SetTimer(window, 0, kTimerPeriodMs, nullptr);
            break;
        case WM_DESTROY:
            if (timerId_ != 0) KillTimer(window, timerId_);
            timerId_ = 0;
            events.onClosed();
            ExitProcess(0);
            return 0;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            if (LOWORD(wParam) == 0) events.onDeactivated();
            break;
        case WM_KILLFOCUS:
            events.onFocusLost();
            break;
        case WM_CLOSE:
            events.onCloseRequested();
            return 0;
        case WM_SIZE:
            width_ = LOWORD(lParam);
            height_ = HIWORD(lParam);
            break;
        case WM_SETCURSOR:
            SetCursor(pointerShown_ ? LoadCursorA(nullptr, MAKEINTRESOURCEA(32512))  // IDC_ARROW
                                    : nullptr);
            break;
        case WM_KEYDOWN:
            events.onKey();
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            events.onButton();
            break;
        case WM_SYSCOMMAND:
            // Only these exact commands, the low four bits not masked: the
            // system's own screen-saver start and Alt+F4.
            if (wParam == kSysCommandScreenSave || wParam == kSysCommandClose) return 0;
            break;
        case WM_MOUSEMOVE: {
            // Where the cursor is on the screen, not the message's client position.
            POINT cursor{};
            GetCursorPos(&cursor);
            events.onPointerMoved(std::int64_t{cursor.x} - pointerOrigin_.x,
                                  std::int64_t{cursor.y} - pointerOrigin_.y);
            break;
        }
        case kMciNotify:
            events.onEntryEnded(static_cast<std::uintptr_t>(lParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Win32SaverWindow::showPointer(bool shown) {
    pointerShown_ = shown;
    SendMessageA(window_, WM_SETCURSOR, 0, 0);
}

void Win32SaverWindow::closeWindow() {
    // The system's order; each step runs whatever the ones before did.
    noticeTarget_ = nullptr;
    setScreenSaverRunning(false);
    display_.restoreDisplayMode();
    ShowCursor(TRUE);
    glContext_.release();
    display_.destroy();
}

void Win32SaverWindow::postEntryEnded(std::uintptr_t token) {
    // Only to the saver window: the token means nothing to other programs.
    HWND target = noticeTarget_;
    // The handle is read once, so the test and the post use the same value. Until create() has
    // succeeded it is null and the notice is dropped.
    if (target != nullptr) {
        PostMessageA(target, kMciNotify, 0, static_cast<LPARAM>(token));
    }
}

namespace {

BOOL CALLBACK addMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
    return TRUE;
}

}  // namespace

std::vector<WindowArea> Win32SaverWindow::monitors() const {
    std::vector<RECT> found;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&found));
    std::vector<WindowArea> screens;
    for (const RECT& r : found) {
        screens.push_back({static_cast<int>(r.left), static_cast<int>(r.top),
                           static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
    }
    std::vector<WindowArea> areas =
        monitorsInWindow({area_.x, area_.y, width_, height_}, screens);
    if (areas.empty()) areas.push_back({0, 0, width_, height_});
    return areas;
}

}  // namespace zenlith
