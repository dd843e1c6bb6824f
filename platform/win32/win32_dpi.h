#pragma once

#include <windows.h>

namespace zenlith {

// The dots per inch a window is shown at: its monitor's, under the
// per-monitor awareness the manifest asks for; 96 at 100 % scaling.
UINT windowDpi(HWND window);

// A length in pixels designed for 100 % scaling, at the window's scaling.
int scaledForWindow(int pixels, HWND window);

// While it lives, the thread makes its windows with another window's DPI
// awareness: the system refuses a child whose awareness differs from its
// parent's, and both then agree on sizes. Does nothing before Windows 10
// version 1607.
class ThreadDpiAwarenessOf {
  public:
    explicit ThreadDpiAwarenessOf(HWND window);
    ~ThreadDpiAwarenessOf();
    ThreadDpiAwarenessOf(const ThreadDpiAwarenessOf&) = delete;
    ThreadDpiAwarenessOf& operator=(const ThreadDpiAwarenessOf&) = delete;

  private:
    DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace zenlith
