/*
 * Opens the saver's window in a fixed order: window class, window, display mode if asked, then
 * pixel format. Each step that fails shows its message and ends create with null. The object
 * remembers the window and whether it changed the display mode, and its destructor undoes both.
 * Window messages go to the procedure named in the request, which can run while create or destroy
 * is still at work.
 */
#include "platform/win32/win32_display_window.h"

#include "platform/win32/win32_gl_context.h"

namespace zenlith {

namespace {

constexpr const char* kClassName = "OpenGL";
constexpr const char* kErrorCaption = "Error";

// The class is registered once per process.
bool registerWindowClass(WNDPROC procedure) {
    // Only success is remembered, so a failed registration is tried again. Once it has succeeded,
    // the procedure of a later request is ignored.
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32517));      // IDI_WINLOGO
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.lpszClassName = kClassName;
    registered = RegisterClassA(&windowClass) != 0;
    return registered;
}

}  // namespace

Win32DisplayWindow::~Win32DisplayWindow() {
    // The window goes first, then the desktop's mode returns, unless restoreDisplayMode has
    // already run.
    destroy();
    if (modeSwitched_) restoreDisplayMode();
}

void Win32DisplayWindow::showError(const char* text, bool errorIcon) {
    messages_.show(nullptr, text, kErrorCaption, MessageButtons::Ok,
                   errorIcon ? MessageIcon::Stop : MessageIcon::None);
}

HWND Win32DisplayWindow::create(const Request& request) {
    if (!registerWindowClass(request.procedure)) {
        showError("RegisterClass() failed:  Cannot register window class.", false);
        return nullptr;
    }
    // The procedure gets its first messages before this call returns, so handle() is still null
    // during them.
    window_ =
        CreateWindowExA(0, kClassName, request.title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        request.x, request.y, request.width, request.height, nullptr, nullptr,
                        GetModuleHandleA(nullptr), request.createParameter);
    if (window_ == nullptr) {
        showError("CreateWindow() failed:  Cannot create a window.", false);
        return nullptr;
    }

    if (request.switchMode) {
        DEVMODEA mode{};
        // From here on a failure returns null but leaves window_ set; destroy or the destructor
        // removes the window.
        if (!findMode(request.width, request.height, mode)) {
            ChangeDisplaySettingsA(nullptr, 0);
            showError("Didn't find good fullscreen mode", true);
            return nullptr;
        }
        if (!switchMode(mode)) return nullptr;
    }

    HDC dc = GetDC(window_);
    // Windows lets a window's pixel format be set only once, and it must be in place before a GL
    // context is made for the window.
    const PixelFormatFailure failure = setSaverPixelFormat(dc, request.pixelType, request.pixelFlags);
    ReleaseDC(window_, dc);
    switch (failure) {
        case PixelFormatFailure::Choose:
            showError("ChoosePixelFormat() failed:  Cannot find a suitable pixel format.", false);
            return nullptr;
        case PixelFormatFailure::Set:
            showError("SetPixelFormat() failed:  Cannot set format specified.", false);
            return nullptr;
        case PixelFormatFailure::None:
            break;
    }
    return window_;
}

bool Win32DisplayWindow::findMode(int width, int height, DEVMODEA& mode) {
    mode.dmSize = sizeof mode;
    // The system numbers its modes from 0 and the call fails past the last one. For 640 by 480, a
    // 32-bit mode of that size is passed over and the first 16-bit one taken.
    for (DWORD number = 0; EnumDisplaySettingsA(nullptr, number, &mode); ++number) {
        if (mode.dmBitsPerPel == 16 && mode.dmPelsWidth == static_cast<DWORD>(width) &&
            mode.dmPelsHeight == static_cast<DWORD>(height)) {
            return true;
        }
    }
    return false;
}

bool Win32DisplayWindow::switchMode(DEVMODEA& mode) {
    // Only the fields named here count, so the refresh rate is left to the system.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // The test changes nothing on the screen; it only tells whether the mode would work.
    switch (ChangeDisplaySettingsA(&mode, CDS_TEST)) {
        case DISP_CHANGE_SUCCESSFUL:
            ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
            modeSwitched_ = true;
            return true;
        case DISP_CHANGE_RESTART:
            showError("You must switch to 16-bit color in your Display properties", true);
            return false;
        case DISP_CHANGE_BADMODE:
            showError("Fullscreen 16-bit not supported", true);
            return false;
        case DISP_CHANGE_FAILED:
            showError("Failed to change to desired settings", true);
            return false;
        default:
            // Any other answer: run in the mode the display has.
            return true;
    }
}

void Win32DisplayWindow::restoreDisplayMode() {
    ChangeDisplaySettingsA(nullptr, 0);
    // Clearing the flag keeps the destructor from restoring the mode a second time.
    modeSwitched_ = false;
}

void Win32DisplayWindow::destroy() {
    if (window_ == nullptr) return;
    HWND window = window_;
    // DestroyWindow sends messages to the procedure before it returns. With the member already
    // null, a nested call to destroy does nothing.
    window_ = nullptr;
    DestroyWindow(window);
}

}  // namespace zenlith
