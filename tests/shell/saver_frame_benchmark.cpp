// Frames per second and CPU time per frame of the saver's loop in a real X11
// window (Mesa llvmpipe on Xvfb at 1024x768), against a clear-and-swap loop in
// the same window; then the same loop with no GL context current, where every
// GL call is the dispatcher's no-op: what is left is the saver's own work.
#include <GL/gl.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/x11/x11_saver_window.h"
#include "platform/system_clock.h"
#include "resources/embedded_resource_source.h"
#include "scene/scene.h"
#include "tests/shell/ignoring_window_sink.h"

namespace {

using namespace zenlith;

double seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Figures {
    long frames = 0;
    double wall = 0;
    double process = 0;
    double thread = 0;
};

template <typename Frame>
Figures measure(double duration, Frame frame) {
    for (int i = 0; i < 100; ++i) frame();  // warm up: trails filled, caches hot
    Figures f;
    const double wall0 = seconds(CLOCK_MONOTONIC);
    const double process0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double thread0 = seconds(CLOCK_THREAD_CPUTIME_ID);
    do {
        frame();
        ++f.frames;
    } while (seconds(CLOCK_MONOTONIC) - wall0 < duration);
    glFinish();
    f.wall = seconds(CLOCK_MONOTONIC) - wall0;
    f.process = seconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
    f.thread = seconds(CLOCK_THREAD_CPUTIME_ID) - thread0;
    return f;
}

void print(const char* what, const Figures& f) {
    const double frames = static_cast<double>(f.frames);
    std::printf("%-22s %8.1f frames/s  %7.3f ms CPU per frame (process)  %7.3f ms (main thread)\n",
                what, frames / f.wall, 1000.0 * f.process / frames, 1000.0 * f.thread / frames);
}

}  // namespace

int main(int argc, char** argv) {
    const double duration = argc > 1 ? std::atof(argv[1]) : 4.0;
    X11SaverWindow window;
    testing::IgnoringWindowSink sink;
    X11SaverWindow::Request request;
    request.width = 1024;
    request.height = 768;
    if (const auto failure = window.open(request, sink)) {
        std::fprintf(stderr, "%s\n", failure->text.c_str());
        return 1;
    }

    // The saver's defaults, at 1024 x 768.
    SceneParameters parameters;
    parameters.screenWidth = 1024.0f;
    parameters.screenHeight = 768.0f;
    SystemClock clock;
    EmbeddedResourceSource resources;
    Scene scene(parameters, clock, resources, window);
    scene.setUpScene();
    glViewport(0, 0, window.width(), window.height());

    std::printf("zenlith2's loop in a %dx%d full-screen window, %.0f s each:\n", window.width(),
                window.height(), duration);
    print("clear and swap", measure(duration, [&] {
              window.dispatchPendingEvents();
              glClear(GL_COLOR_BUFFER_BIT);
              window.swapBuffers();
          }));
    print("saver", measure(duration, [&] {
              window.dispatchPendingEvents();
              scene.drawFrame();
          }));
    // No context: the GL calls cost a dispatch each and nothing more.
    window.closeWindow();
    const Figures own = measure(duration, [&] {
        window.dispatchPendingEvents();
        scene.drawFrame();
    });
    std::printf("saver's own CPU per frame, outside the GL driver: %.4f ms (target under 0.3 ms)\n",
                1000.0 * own.thread / static_cast<double>(own.frames));
    return 0;
}
