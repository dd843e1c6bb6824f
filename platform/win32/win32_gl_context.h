#pragma once

#include <windows.h>

namespace zenlith {

// Which step of choosing the saver's pixel format failed.
enum class PixelFormatFailure { None, Choose, Set };

// Gives a window's device context the saver's pixel format: the closest one
// that draws to a window with OpenGL, of the pixel type, with 32 colour bits
// and the extra flags (double buffering), nothing else asked for.
PixelFormatFailure setSaverPixelFormat(HDC dc, BYTE pixelType, DWORD extraFlags);

// The saver window's device context and its OpenGL rendering context, made
// current on this thread; released once, in the order WGL asks for.
class Win32GlContext {
  public:
    Win32GlContext() = default;
    Win32GlContext(const Win32GlContext&) = delete;
    Win32GlContext& operator=(const Win32GlContext&) = delete;
    ~Win32GlContext() { release(); }

    // GetDC, wglCreateContext, wglMakeCurrent; false when a step failed (the
    // saver then shows a blank screen, as the system's GL would).
    bool create(HWND window);
    // wglMakeCurrent(none), ReleaseDC, wglDeleteContext; safe to repeat.
    void release();
    void swapBuffers() const;

  private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
};

}  // namespace zenlith
