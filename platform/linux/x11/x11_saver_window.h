#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/buffer_swap.h"
#include "platform/saver_window_host.h"
#include "platform/window_event_sink.h"

namespace zenlith {

// The saver's window on X11 with its GLX context: a full-screen window of our
// own (the display switched through XRandR when the screen offers the size,
// and restored on every way out), the root window, a window someone else
// made, or an ordinary window. Turns X11 events, SIGINT and SIGTERM into the
// window's events; for a hack of XScreenSaver's, also the daemon's own word
// that it has stopped blanking.
class X11SaverWindow final : public SaverWindowHost, public BufferSwap {
  public:
    enum class Kind { FullScreen, Root, Foreign, Ordinary };
    struct Request {
        Kind kind = Kind::FullScreen;
        std::uint64_t windowId = 0;  // for Foreign
        int width = 640;             // the wanted display mode, or the ordinary window's size
        int height = 480;
        bool switchMode = true;  // full screen: switch to width x height when offered
        bool showFps = false;  // frames per second in the corner
        // XScreenSaver started this saver for its blank. Its daemon marks
        // the root window the moment it unblanks, but the SIGTERM that it
        // passes on may come seconds later (its helper that runs the hacks
        // can sleep through it until its next timer): the saver ends on the
        // mark, and does not draw and play on over the desktop the user is
        // back at.
        bool followsHost = false;
    };
    // Figures of a run with showFps, for measurements.
    struct FrameStatistics {
        std::uint64_t frames = 0;
        double seconds = 0;
        double processCpuSeconds = 0;
    };

    X11SaverWindow();
    ~X11SaverWindow() override;
    X11SaverWindow(const X11SaverWindow&) = delete;
    X11SaverWindow& operator=(const X11SaverWindow&) = delete;

    // Makes the window and its context, current on this thread. The sink
    // receives onOpened at once and every later event. What failed, if
    // anything did.
    std::optional<WindowFailure> open(const Request& request, WindowEventSink& sink);
    // Hands every waiting event to the sink: X11's, then the window's own
    // close requests and a termination signal.
    void dispatchPendingEvents();
    // Sleeps until an event or a signal comes, at most this long.
    void waitForEvents(std::int64_t microseconds);
    // The drawable's size, which the picture takes.
    int width() const;
    int height() const;
    // True once closeWindow has run.
    bool ended() const;
    FrameStatistics statistics() const;

    // The X display the window is on, as a name for a file: its host and
    // number without the screen, since one server's screens make one
    // display session.
    std::string displayKey() const;
    static std::string keyOfDisplayName(const char* name);

    // SIGINT and SIGTERM end the saver through onTerminate.
    static void catchTerminationSignals();

    void swapBuffers() override;

    // No dialog of ours is owned by the window.
    void* windowHandle() override { return nullptr; }
    void requestClose() override;
    void showPointer(bool shown) override;
    void markPointerOrigin() override;
    void closeWindow() override;
    std::vector<WindowArea> monitors() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zenlith
