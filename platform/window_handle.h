#pragma once

namespace zenlith {

// Opaque owner window of a dialog or message box (an HWND on Windows); null
// for none.
using WindowHandle = void*;

}  // namespace zenlith
