#pragma once

namespace zenlith {

// Presents the finished back buffer of the current GL context
// (SwapBuffers of the display's device context on Windows).
class BufferSwap {
  public:
    virtual ~BufferSwap() = default;
    virtual void swapBuffers() = 0;
};

}  // namespace zenlith
