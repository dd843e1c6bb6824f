#include "platform/win32/win32_gl_context.h"

namespace zenlith {

PixelFormatFailure setSaverPixelFormat(HDC dc, BYTE pixelType, DWORD extraFlags) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | extraFlags;
    format.iPixelType = pixelType;
    format.cColorBits = 32;
    const int chosen = ChoosePixelFormat(dc, &format);
    if (chosen == 0) return PixelFormatFailure::Choose;
    if (!SetPixelFormat(dc, chosen, &format)) return PixelFormatFailure::Set;
    DescribePixelFormat(dc, chosen, sizeof format, &format);
    return PixelFormatFailure::None;
}

bool Win32GlContext::create(HWND window) {
    release();
    window_ = window;
    dc_ = GetDC(window);
    if (dc_ == nullptr) return false;
    context_ = wglCreateContext(dc_);
    if (context_ == nullptr) return false;
    if (wglMakeCurrent(dc_, context_) == FALSE) return false;
    // One frame per display refresh where the driver offers it; the run's
    // own pacing caps the rest.
    using SwapInterval = BOOL(WINAPI*)(int);
    // Through the generic function type: the extension's real type is known
    // only to the caller.
    const auto setInterval = reinterpret_cast<SwapInterval>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglSwapIntervalEXT")));
    if (setInterval != nullptr) setInterval(1);
    return true;
}

void Win32GlContext::release() {
    if (dc_ == nullptr && context_ == nullptr) return;
    wglMakeCurrent(nullptr, nullptr);
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
    if (context_ != nullptr) wglDeleteContext(context_);
    dc_ = nullptr;
    context_ = nullptr;
    window_ = nullptr;
}

void Win32GlContext::swapBuffers() const {
    if (dc_ != nullptr) SwapBuffers(dc_);
}

}  // namespace zenlith
