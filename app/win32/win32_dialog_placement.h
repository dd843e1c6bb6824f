#pragma once

#include <windows.h>

namespace zenlith {

// Moves a dialog over the middle of its owner, or of the work area of its
// monitor when it has no visible owner, and keeps it inside that work area.
// The templates sit at 0, 0 and the system may run the settings without an
// owner, so without this every dialog would open in the screen's corner.
void centreDialog(HWND dialog);

}  // namespace zenlith
