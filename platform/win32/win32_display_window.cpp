#include "platform/win32/win32_display_window.h"

#include <vector>

#include "platform/display_mode_choice.h"
#include "platform/win32/win32_gl_context.h"

namespace zenlith {

namespace {

constexpr const char* kClassName = "OpenGL";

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

std::optional<WindowFailure> Win32DisplayWindow::fail(const char* text, bool errorIcon) {
    return WindowFailure{text, errorIcon ? MessageIcon::Stop : MessageIcon::None};
}

std::optional<WindowFailure> Win32DisplayWindow::create(const Request& request) {
    if (!registerWindowClass(request.procedure)) {
        return fail("RegisterClass() failed:  Cannot register window class.", false);
    }
    window_ =
        CreateWindowExA(0, kClassName, request.title, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        request.x, request.y, request.width, request.height, nullptr, nullptr,
                        GetModuleHandleA(nullptr), request.createParameter);
    if (window_ == nullptr) return fail("CreateWindow() failed:  Cannot create a window.", false);

    if (request.switchMode) {
        switch (switchToModeOfSize(request.width, request.height)) {
            case ModeOutcome::Switched:
                break;
            case ModeOutcome::Kept:
                // The picture at the desktop's size rather than a black screen.
                SetWindowPos(window_, nullptr, GetSystemMetrics(SM_XVIRTUALSCREEN),
                             GetSystemMetrics(SM_YVIRTUALSCREEN),
                             GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             GetSystemMetrics(SM_CYVIRTUALSCREEN), SWP_NOZORDER | SWP_NOACTIVATE);
                break;
            case ModeOutcome::Failed:
                return failure_;
        }
    }

    HDC dc = GetDC(window_);
    const PixelFormatFailure failure = setSaverPixelFormat(dc, request.pixelType, request.pixelFlags);
    ReleaseDC(window_, dc);
    switch (failure) {
        case PixelFormatFailure::Choose:
            return fail("ChoosePixelFormat() failed:  Cannot find a suitable pixel format.", false);
        case PixelFormatFailure::Set:
            return fail("SetPixelFormat() failed:  Cannot set format specified.", false);
        case PixelFormatFailure::None:
            break;
    }
    return std::nullopt;
}

Win32DisplayWindow::ModeOutcome Win32DisplayWindow::switchToModeOfSize(int width, int height) {
    std::vector<ListedDisplayMode> listed;
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    for (DWORD number = 0; EnumDisplaySettingsA(nullptr, number, &mode); ++number) {
        listed.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                          static_cast<int>(mode.dmBitsPerPel)});
    }
    DEVMODEA current{};
    current.dmSize = sizeof current;
    const int currentBits = EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current)
                                ? static_cast<int>(current.dmBitsPerPel)
                                : 0;
    const int chosen = chooseDisplayMode(listed, width, height, currentBits);
    if (chosen < 0 || !EnumDisplaySettingsA(nullptr, static_cast<DWORD>(chosen), &mode)) {
        return ModeOutcome::Kept;
    }
    const bool sixteenBits = mode.dmBitsPerPel == 16;
    if (switchMode(mode, sixteenBits)) return ModeOutcome::Switched;
    return sixteenBits ? ModeOutcome::Failed : ModeOutcome::Kept;
}

bool Win32DisplayWindow::switchMode(DEVMODEA& mode, bool sixteenBits) {
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG tested = ChangeDisplaySettingsA(&mode, CDS_TEST);
    if (tested == DISP_CHANGE_SUCCESSFUL) {
        ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        modeSwitched_ = true;
        return true;
    }
    // A mode at the display's own depth that the display refuses: the
    // desktop as it is, without a message about 16 bits.
    if (!sixteenBits) return false;
    switch (tested) {
        case DISP_CHANGE_RESTART:
            failure_ = fail("You must switch to 16-bit color in your Display properties", true);
            return false;
        case DISP_CHANGE_BADMODE:
            failure_ = fail("Fullscreen 16-bit not supported", true);
            return false;
        case DISP_CHANGE_FAILED:
            failure_ = fail("Failed to change to desired settings", true);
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
