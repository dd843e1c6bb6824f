#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "platform/buffer_swap.h"
#include "platform/message_box.h"
#include "platform/saver_window_host.h"
#include "platform/win32/win32_display_window.h"
#include "platform/win32/win32_gl_context.h"
#include "platform/window_event_sink.h"

namespace zenlith {

// The full-screen saver window on Win32: its messages go to the window
// logic, and the logic's requests (cursor, timer, close sequence) become the
// Win32 calls. It also presents the frames and carries the end notices of
// playback threads into the window's queue as MM_MCINOTIFY.
class Win32SaverWindow final : public SaverWindowHost, public BufferSwap {
  public:
    static constexpr UINT kMciNotify = 0x3B9;  // MM_MCINOTIFY

    explicit Win32SaverWindow(MessageBoxService& messages) : display_(messages) {}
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
    // to a mode of the area's size first. False after a failure that was
    // shown.
    bool create(const Area& area, bool switchMode, WindowEventSink& events);
    // The GL context on the window, made current.
    void createGlContext() { glContext_.create(display_.handle()); }
    void show(int showCommand) { ShowWindow(display_.handle(), showCommand); }
    // Dispatches every waiting message, then returns.
    static void dispatchWaitingMessages();
    // The client area's size, which the picture takes.
    int width() const { return width_; }
    int height() const { return height_; }

    // SaverWindowHost
    void* windowHandle() override { return window_; }
    Point cursorPosition() override;
    void postClose() override;
    void sendSetCursor() override;
    void setArrowCursor(bool arrow) override;
    std::uint32_t startTimer(std::uint32_t periodMs) override;
    void killTimer(std::uint32_t timerId) override;
    void setScreenSaverRunning(bool running) override;
    void restoreDisplayMode() override { display_.restoreDisplayMode(); }
    void showCursor() override { ShowCursor(TRUE); }
    void releaseGlContext() override { glContext_.release(); }
    void destroyWindow() override { display_.destroy(); }
    void endProcess(int exitCode) override;

    // BufferSwap
    void swapBuffers() override { glContext_.swapBuffers(); }

    // Queues an end notice to the window; any thread may call it.
    void postEntryEnded(std::uintptr_t token);

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Win32DisplayWindow display_;
    Win32GlContext glContext_;
    WindowEventSink* events_ = nullptr;
    HWND window_ = nullptr;  // set in WM_NCCREATE, before the first message is handled
    int width_ = 0;
    int height_ = 0;
    std::atomic<HWND> noticeTarget_{nullptr};
};

}  // namespace zenlith
