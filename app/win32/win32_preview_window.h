#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/buffer_swap.h"
#include "platform/win32/win32_gl_context.h"
#include "shell/saver_run.h"

namespace zenlith {

// The saver's preview in the little monitor of the system's screen-saver
// settings ("/p HWND"): a child window over the whole client area of the
// given window, with a GL context of its own. It takes no input, so the
// settings around it work as usual. The main thread only.
class Win32PreviewWindow final : public BufferSwap {
  public:
    Win32PreviewWindow() = default;
    Win32PreviewWindow(const Win32PreviewWindow&) = delete;
    Win32PreviewWindow& operator=(const Win32PreviewWindow&) = delete;
    ~Win32PreviewWindow();

    // False when parent is no window or the child, its pixel format or its
    // GL context cannot be made; nothing is shown then (the preview has
    // nowhere to say so).
    bool create(HWND parent);
    // The child's size as made: the little monitor keeps its size.
    int width() const { return width_; }
    int height() const { return height_; }
    // Dispatches the waiting messages, first waiting up to waitMicroseconds
    // for one; false once the preview has ended: the parent went, or the
    // child was closed or destroyed.
    bool pumpEvents(std::int64_t waitMicroseconds);

    // BufferSwap
    void swapBuffers() override { glContext_.swapBuffers(); }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_ = nullptr;
    HWND window_ = nullptr;  // null again once the window is destroyed
    Win32GlContext glContext_;
    int width_ = 0;
    int height_ = 0;
};

// The preview run: the scene at the child's size until the preview ends;
// no music, no password, no display mode. Returns the exit code: 0, also
// at once when parent is no window, and 1 when the window could not be made.
int runPreview(HWND parent, SaverSetup& setup);

}  // namespace zenlith
