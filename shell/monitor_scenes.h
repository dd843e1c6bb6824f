#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/buffer_swap.h"
#include "platform/clock.h"
#include "platform/resource_source.h"
#include "platform/saver_window_host.h"
#include "scene/scene.h"
#include "scene/scene_parameters.h"
#include "shell/saver_run.h"

namespace zenlith {

// A part of the window in GL's terms: pixels from the window's bottom-left
// corner.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};

// The pictures of one window: a scene per monitor that the window covers,
// each at its monitor's size and centred on it, moving on its own; all drawn
// into the one GL context, each into its monitor's part of the window, and
// shown by one buffer swap. A window on one monitor (or none known) has one
// scene over the whole window, drawn as the scene draws itself. The main
// thread only.
class MonitorScenes {
  public:
    // Monitors beyond these stay black: each scene holds its own textures.
    static constexpr int kMaxScenes = 16;

    // The window's parts that the monitors cover, as viewports: clipped to
    // the window, empty ones and repeats (a mirrored monitor) left out, in
    // the monitors' order, at most kMaxScenes; the whole window when no
    // monitor is left.
    static std::vector<Viewport> viewportsFor(WindowSize window,
                                              const std::vector<WindowArea>& monitors);

    // The parameters' screen size is ignored: each scene takes its monitor's.
    MonitorScenes(const SceneParameters& parameters, Clock& clock, ResourceSource& resources,
                  BufferSwap& windowSwap);
    MonitorScenes(const MonitorScenes&) = delete;
    MonitorScenes& operator=(const MonitorScenes&) = delete;

    // With the GL context current: the first time sets a scene up for each
    // monitor; later (the window or its monitors changed) each scene keeps
    // its motion at its monitor's new size, a new monitor gets a scene of
    // its own and a scene without a monitor rests until one comes back.
    void layOut(WindowSize window, const std::vector<WindowArea>& monitors);
    // One step of every scene shown.
    void step();
    // Every scene shown into its part of the window, then the buffer swap.
    void draw();

    int scenesShown() const { return static_cast<int>(viewports_.size()); }
    const Scene& scene(int index) const { return *scenes_[static_cast<std::size_t>(index)]; }
    const std::vector<Viewport>& viewports() const { return viewports_; }

  private:
    // The scenes' own swaps: the window is swapped once, after all of them.
    struct HeldSwap final : BufferSwap {
        void swapBuffers() override {}
    };
    // Each scene's own seeds, so that the monitors do not show twins.
    struct OffsetClock final : Clock {
        OffsetClock(Clock& clock, std::uint32_t ticks) : base(clock), offset(ticks) {}
        std::uint32_t tickCount() override { return base.tickCount() + offset; }
        std::int64_t calendarTime() override { return base.calendarTime(); }
        Clock& base;
        std::uint32_t offset;
    };

    SceneParameters parameters_;
    Clock& clock_;
    ResourceSource& resources_;
    BufferSwap& windowSwap_;
    HeldSwap heldSwap_;
    std::vector<std::unique_ptr<OffsetClock>> clocks_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Viewport> viewports_;
    WindowSize window_;
    // One scene over the whole window: no viewports of ours.
    bool whole_ = true;
    // The viewports leave no part of the window uncovered.
    bool covered_ = true;
};

}  // namespace zenlith
