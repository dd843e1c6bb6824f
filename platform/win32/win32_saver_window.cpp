#include "platform/win32/win32_saver_window.h"

namespace zenlith {

Win32SaverWindow::Area Win32SaverWindow::desktopArea() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool Win32SaverWindow::create(const Area& area, bool switchMode, WindowEventSink& events) {
    events_ = &events;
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
    if (display_.create(request) == nullptr) {
        // A window left by the failure goes without the saver's destroy handling.
        events_ = nullptr;
        return false;
    }
    RECT client{};
    GetClientRect(display_.handle(), &client);
    width_ = client.right - client.left;
    height_ = client.bottom - client.top;
    noticeTarget_ = display_.handle();
    return true;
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
            events.onCreate();
            break;
        case WM_DESTROY:
            events.onDestroy();
            break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            events.onActivate(LOWORD(wParam) != 0);
            break;
        case WM_KILLFOCUS:
            events.onKillFocus();
            break;
        case WM_CLOSE:
            events.onClose();
            return 0;
        case WM_SIZE:
            width_ = LOWORD(lParam);
            height_ = HIWORD(lParam);
            break;
        case WM_SETCURSOR:
            events.onSetCursor();
            break;
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            events.onKeyOrButtonDown();
            break;
        case WM_SYSCOMMAND:
            // The whole command, low four bits included.
            if (events.onSysCommand(static_cast<std::uint32_t>(wParam))) return 0;
            break;
        case WM_MOUSEMOVE:
            events.onMouseMove();
            break;
        case kMciNotify:
            events.onMediaNotify(static_cast<std::uintptr_t>(lParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

SaverWindowHost::Point Win32SaverWindow::cursorPosition() {
    POINT position{};
    GetCursorPos(&position);
    return {position.x, position.y};
}

void Win32SaverWindow::postClose() {
    PostMessageA(window_, WM_CLOSE, 0, 0);
}

void Win32SaverWindow::sendSetCursor() {
    SendMessageA(window_, WM_SETCURSOR, 0, 0);
}

void Win32SaverWindow::setArrowCursor(bool arrow) {
    SetCursor(arrow ? LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)) : nullptr);  // IDC_ARROW
}

std::uint32_t Win32SaverWindow::startTimer(std::uint32_t periodMs) {
    return static_cast<std::uint32_t>(SetTimer(window_, 0, periodMs, nullptr));
}

void Win32SaverWindow::killTimer(std::uint32_t timerId) {
    KillTimer(window_, timerId);
}

void Win32SaverWindow::setScreenSaverRunning(bool running) {
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, nullptr, 0);
}

void Win32SaverWindow::endProcess(int exitCode) {
    ExitProcess(static_cast<UINT>(exitCode));
}

void Win32SaverWindow::postEntryEnded(std::uintptr_t token) {
    // Only to the saver window: the token means nothing to other programs.
    HWND target = noticeTarget_;
    if (target != nullptr) {
        PostMessageA(target, kMciNotify, 0, static_cast<LPARAM>(token));
    }
}

}  // namespace zenlith
