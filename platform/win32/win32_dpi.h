#pragma once

#include <windows.h>

namespace zenlith {

// The dots per inch a window is shown at: its monitor's, under the
// per-monitor awareness the manifest asks for; 96 at 100 % scaling.
UINT windowDpi(HWND window);

// A length in pixels designed for 100 % scaling, at the window's scaling.
int scaledForWindow(int pixels, HWND window);

}  // namespace zenlith
