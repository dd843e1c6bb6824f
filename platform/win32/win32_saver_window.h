#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/buffer_swap.h"
#include "platform/saver_window_host.h"
#include "platform/win32/win32_display_window.h"
#include "platform/win32/win32_gl_context.h"
#include "platform/window_event_sink.h"

namespace zenlith {

// The full-screen saver window on Win32. Its messages become the window's
// events; what the system expects of a screen saver's window procedure is
// answered here: the one-second timer, the cursor asked for in
// WM_SETCURSOR, the system's screen-saver and close commands swallowed, the
// close sequence in the system's order and the process's end in
// WM_DESTROY. End notices of playback threads travel through the window's
// queue as MM_MCINOTIFY.
class Win32SaverWindow final : public SaverWindowHost, public BufferSwap {
  public:
    static constexpr UINT kMciNotify = 0x3B9;  // MM_MCINOTIFY
    static constexpr WPARAM kSysCommandScreenSave = 0xF140;
    static constexpr WPARAM kSysCommandClose = 0xF060;
    static constexpr UINT kTimerPeriodMs = 1000;

    Win32SaverWindow() = default;
    Win32SaverWindow(const Win32SaverWindow&) = delete;
    Win32SaverWindow& operator=(const Win32SaverWindow&) = delete;

    struct Area {
        int x;
        int y;
        int width;
        int height;
    };
    // Every monitor of the desktop, as it is.
    static Area desktopArea();

    // Creates the window over the area; with switchMode the display changes
    // to a mode of the area's size first. What failed, if anything.
    std::optional<WindowFailure> create(const Area& area, bool switchMode,
                                        WindowEventSink& events);
    // The GL context on the window, made current.
    void createGlContext() { glContext_.create(display_.handle()); }
    void show(int showCommand) { ShowWindow(display_.handle(), showCommand); }
    // Tells the system that a screen saver runs (SPI_SETSCREENSAVERRUNNING).
    static void setScreenSaverRunning(bool running);
    // Dispatches every waiting message, then returns.
    static void dispatchWaitingMessages();
    // The client area's size, which the picture takes.
    int width() const { return width_; }
    int height() const { return height_; }

    // SaverWindowHost
    void* windowHandle() override { return window_; }
    void requestClose() override { PostMessageA(window_, WM_CLOSE, 0, 0); }
    void showPointer(bool shown) override;
    void markPointerOrigin() override { GetCursorPos(&pointerOrigin_); }
    void closeWindow() override;
    std::vector<WindowArea> monitors() const override;

    // Any thread: the entry's end comes back as MM_MCINOTIFY, once the
    // window is open and until it closes.
    void postEntryEnded(std::uintptr_t token);

    // BufferSwap
    void swapBuffers() override { glContext_.swapBuffers(); }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Win32DisplayWindow display_;
    Win32GlContext glContext_;
    WindowEventSink* events_ = nullptr;
    HWND window_ = nullptr;  // set in WM_NCCREATE, before the first message is handled
    Area area_{};
    int width_ = 0;
    int height_ = 0;
    POINT pointerOrigin_{};
    UINT_PTR timerId_ = 0;
    bool pointerShown_ = false;
    std::atomic<HWND> noticeTarget_{nullptr};
};

}  // namespace zenlith
