#include "shell/monitor_scenes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace zenlith {
namespace {

// Seeds of the scenes a few ticks apart: their own start, stars and steering.
constexpr std::uint32_t kTicksBetweenScenes = 97;

bool overlap(const Viewport& a, const Viewport& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

std::vector<Viewport> MonitorScenes::viewportsFor(WindowSize window,
                                                  const std::vector<WindowArea>& monitors) {
    std::vector<Viewport> viewports;
    for (const WindowArea& area : monitors) {
        const int left = std::max(area.x, 0);
        const int top = std::max(area.y, 0);
        const int right = std::min(area.x + area.width, window.width);
        const int bottom = std::min(area.y + area.height, window.height);
        if (right <= left || bottom <= top) continue;
        // GL counts rows from the bottom of the window.
        const Viewport part{left, window.height - bottom, right - left, bottom - top};
        if (std::find(viewports.begin(), viewports.end(), part) != viewports.end()) continue;
        viewports.push_back(part);
        if (static_cast<int>(viewports.size()) == kMaxScenes) break;
    }
    if (viewports.empty()) viewports.push_back({0, 0, window.width, window.height});
    return viewports;
}

MonitorScenes::MonitorScenes(const SceneParameters& parameters, Clock& clock,
                             ResourceSource& resources, BufferSwap& windowSwap)
    : parameters_(parameters), clock_(clock), resources_(resources), windowSwap_(windowSwap) {}

void MonitorScenes::layOut(WindowSize window, const std::vector<WindowArea>& monitors) {
    window_ = window;
    viewports_ = viewportsFor(window, monitors);
    whole_ = viewports_.size() == 1 && viewports_[0] == Viewport{0, 0, window.width, window.height};
    long long area = 0;
    covered_ = true;
    for (std::size_t i = 0; i < viewports_.size(); ++i) {
        area += static_cast<long long>(viewports_[i].width) * viewports_[i].height;
        for (std::size_t j = 0; j < i; ++j) covered_ = covered_ && !overlap(viewports_[i], viewports_[j]);
    }
    covered_ = covered_ && area == static_cast<long long>(window.width) * window.height;

    for (std::size_t i = 0; i < viewports_.size(); ++i) {
        const Viewport& part = viewports_[i];
        if (i < scenes_.size()) {
            // Also gives the scene its own viewport back when it fills the window.
            scenes_[i]->resize(part.width, part.height);
            continue;
        }
        SceneParameters own = parameters_;
        own.screenWidth = static_cast<float>(part.width);
        own.screenHeight = static_cast<float>(part.height);
        clocks_.push_back(std::make_unique<OffsetClock>(
            clock_, static_cast<std::uint32_t>(i) * kTicksBetweenScenes));
        scenes_.push_back(std::make_unique<Scene>(own, *clocks_.back(), resources_, heldSwap_));
        scenes_.back()->setUpScene();
    }
}

void MonitorScenes::step() {
    for (std::size_t i = 0; i < viewports_.size(); ++i) scenes_[i]->step();
}

void MonitorScenes::draw() {
    if (whole_) {
        scenes_[0]->draw();
        windowSwap_.swapBuffers();
        return;
    }
    // What lies between monitors of different sizes stays black.
    if (!covered_) glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    for (std::size_t i = 0; i < viewports_.size(); ++i) {
        const Viewport& part = viewports_[i];
        Scene& picture = *scenes_[i];
        // The scene's own projection of its units, into its monitor's part;
        // the scissor keeps its clear there.
        glViewport(part.x, part.y, part.width, part.height);
        glScissor(part.x, part.y, part.width, part.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0.0, picture.unitsWide(), 0.0, Scene::kUnitsHigh);
        picture.draw();
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, window_.width, window_.height);
    windowSwap_.swapBuffers();
}

}  // namespace zenlith
