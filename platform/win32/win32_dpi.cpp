/*
 * Finds a window's DPI, scales lengths by it and switches the thread to another window's DPI
 * awareness. The newer user32 functions are looked up by name once and kept in static locals, so
 * the program still starts where they are missing. A failed lookup leads to the screen's DPI in
 * the first case and to no switch in the last.
 */
#include "platform/win32/win32_dpi.h"

namespace zenlith {

namespace {

// A function of user32.dll that older systems lack; null there.
template <typename Function>
Function user32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

using SetThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

SetThreadContext setThreadContext() {
    static const auto function = user32Function<SetThreadContext>("SetThreadDpiAwarenessContext");
    return function;
}

}  // namespace

UINT windowDpi(HWND window) {
    // GetDpiForWindow came with Windows 10 version 1607; before it, the
    // system's DPI is all there is.
    static const auto dpiForWindow = user32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (dpiForWindow != nullptr) {
        const UINT dpi = dpiForWindow(window);
        if (dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

int scaledForWindow(int pixels, HWND window) {
    // MulDiv takes the product in 64 bits and rounds to the nearest: 125 pixels at 144 DPI give
    // 187.5, so 188.
    return MulDiv(pixels, static_cast<int>(windowDpi(window)), USER_DEFAULT_SCREEN_DPI);
}

ThreadDpiAwarenessOf::ThreadDpiAwarenessOf(HWND window) {
    using WindowContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    static const auto windowContext = user32Function<WindowContext>("GetWindowDpiAwarenessContext");
    if (windowContext == nullptr || setThreadContext() == nullptr) return;
    DPI_AWARENESS_CONTEXT context = windowContext(window);
    // A failed switch returns null, and the destructor then has nothing to restore.
    if (context != nullptr) previous_ = setThreadContext()(context);
}

ThreadDpiAwarenessOf::~ThreadDpiAwarenessOf() {
    if (previous_ != nullptr) setThreadContext()(previous_);
}

}  // namespace zenlith
