// Prints the monitors the X11 saver window reports, one "x,y widthxheight"
// line each, for a window of each kind given: full-screen, root, ordinary.
#include <cstdio>
#include <cstring>

#include "platform/linux/x11/x11_saver_window.h"
#include "tests/shell/ignoring_window_sink.h"

using namespace zenlith;

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        X11SaverWindow::Request request;
        request.switchMode = false;
        if (std::strcmp(argv[i], "root") == 0) request.kind = X11SaverWindow::Kind::Root;
        if (std::strcmp(argv[i], "ordinary") == 0) request.kind = X11SaverWindow::Kind::Ordinary;
        X11SaverWindow window;
        testing::IgnoringWindowSink sink;
        if (const auto failure = window.open(request, sink)) {
            std::fprintf(stderr, "%s\n", failure->text.c_str());
            return 1;
        }
        std::printf("%s:", argv[i]);
        for (const WindowArea& area : window.monitors()) {
            std::printf(" %d,%d %dx%d", area.x, area.y, area.width, area.height);
        }
        std::printf("\n");
        window.closeWindow();
    }
    return 0;
}
