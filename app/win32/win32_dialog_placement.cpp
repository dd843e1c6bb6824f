#include "app/win32/win32_dialog_placement.h"

#include <algorithm>

namespace zenlith {

void centreDialog(HWND dialog) {
    RECT box{};
    if (!GetWindowRect(dialog, &box)) return;
    HWND owner = GetWindow(dialog, GW_OWNER);
    const bool overOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
                         &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    RECT around = work;
    if (overOwner) GetWindowRect(owner, &around);

    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int x = around.left + (around.right - around.left - width) / 2;
    int y = around.top + (around.bottom - around.top - height) / 2;
    // A small owner near an edge would push the dialog off the screen; the
    // caption stays reachable even when the dialog is larger than the area.
    x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
    y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zenlith
