#include "platform/win32/win32_gl_context.h"

namespace zenlith {

bool Win32GlContext::create(HWND window) {
    release();
    window_ = window;
    dc_ = GetDC(window);
    if (dc_ == nullptr) return false;
    context_ = wglCreateContext(dc_);
    if (context_ == nullptr) return false;
    return wglMakeCurrent(dc_, context_) != FALSE;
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
