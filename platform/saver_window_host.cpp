#include "platform/saver_window_host.h"

#include <algorithm>

namespace zenlith {

std::vector<WindowArea> monitorsInWindow(const WindowArea& window,
                                         const std::vector<WindowArea>& monitors) {
    std::vector<WindowArea> areas;
    for (const WindowArea& monitor : monitors) {
        const int left = std::max(monitor.x, window.x);
        const int top = std::max(monitor.y, window.y);
        const int right = std::min(monitor.x + monitor.width, window.x + window.width);
        const int bottom = std::min(monitor.y + monitor.height, window.y + window.height);
        if (right > left && bottom > top) {
            areas.push_back({left - window.x, top - window.y, right - left, bottom - top});
        }
    }
    return areas;
}

}  // namespace zenlith
