#include "app/win32/win32_preview_window.h"

#include "platform/system_clock.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_resource_source.h"
#include "scene/scene.h"
#include "shell/frame_pacer.h"
#include "shell/scene_settings.h"

namespace zenlith {

namespace {

constexpr const char* kClassName = "ZenlithPreview";

bool registerPreviewClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC;  // the GL context keeps the window's DC
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    return registered;
}

}  // namespace

Win32PreviewWindow::~Win32PreviewWindow() {
    glContext_.release();
    if (window_ != nullptr) DestroyWindow(window_);
}

bool Win32PreviewWindow::create(HWND parent) {
    if (parent == nullptr || !IsWindow(parent) || !registerPreviewClass(&procedure)) return false;
    parent_ = parent;
    RECT area{};
    {
        const ThreadDpiAwarenessOf sameAwareness(parent);
        GetClientRect(parent, &area);
        // No parent notice: the parent's program need not answer while the
        // child is made.
        window_ = CreateWindowExA(WS_EX_NOPARENTNOTIFY, kClassName, "",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                  area.right, area.bottom, parent, nullptr,
                                  GetModuleHandleA(nullptr), this);
    }
    if (window_ == nullptr) return false;
    width_ = area.right;
    height_ = area.bottom;

    HDC dc = GetDC(window_);
    const bool formatSet = setSaverPixelFormat(dc, PFD_TYPE_RGBA, PFD_DOUBLEBUFFER) ==
                           PixelFormatFailure::None;
    ReleaseDC(window_, dc);
    return formatSet && glContext_.create(window_);
}

LRESULT CALLBACK Win32PreviewWindow::procedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32PreviewWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            // Also when the parent goes: the system destroys its children.
            self->glContext_.release();
            self->window_ = nullptr;
            break;
        case WM_ERASEBKGND:
            return 1;  // every frame covers the whole window
        case WM_PAINT:
            ValidateRect(window, nullptr);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Win32PreviewWindow::pumpEvents(std::int64_t waitMicroseconds) {
    // Whole milliseconds, rounded up: a wait never ends before the step is due.
    const auto waitMs = static_cast<DWORD>((waitMicroseconds + 999) / 1000);
    if (window_ != nullptr && waitMs > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    }
    MSG message;
    while (window_ != nullptr && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // A parent whose program ended may go without destroying this child.
    return window_ != nullptr && IsWindow(parent_);
}

int runPreview(HWND parent, SaverSetup& setup) {
    if (parent == nullptr || !IsWindow(parent)) return 0;
    Win32PreviewWindow window;
    if (!window.create(parent)) return 1;
    SceneParameters scene = sceneParametersFor(setup.settings);
    scene.screenWidth = static_cast<float>(window.width());
    scene.screenHeight = static_cast<float>(window.height());

    SystemClock clock;
    Win32ResourceSource resources;
    Scene picture(scene, clock, resources, window);
    picture.setUpScene();
    // The saver's pacing: 60 steps a second, a frame only when a step is
    // due, and sleeps between frames, so the settings around stay responsive.
    FramePacer pacer(clock);
    for (std::int64_t wait = 0; window.pumpEvents(wait); wait = pacer.microsecondsToNextFrame()) {
        const int steps = pacer.stepsDue();
        if (steps == 0) continue;
        for (int i = 0; i < steps; ++i) picture.step();
        picture.draw();
    }
    return 0;
}

}  // namespace zenlith
