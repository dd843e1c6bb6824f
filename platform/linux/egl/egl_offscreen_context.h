#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/buffer_swap.h"

namespace zenlith {

// A desktop OpenGL context that draws into an offscreen pbuffer, made with
// Mesa's surfaceless EGL platform: no display server needed. Current on the
// creating thread from create() until destruction.
class EglOffscreenContext final : public BufferSwap {
  public:
    EglOffscreenContext() = default;
    ~EglOffscreenContext() override;
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    // False with the reason in error() when no context could be made.
    bool create(int width, int height);
    const std::string& error() const { return error_; }

    // Ends the frame: the pbuffer has nothing to show, so this waits until
    // the frame is drawn, as a real swap eventually does.
    void swapBuffers() override;

    // The buffer's pixels as RGBA bytes, bottom row first.
    std::vector<std::uint8_t> readPixels() const;

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();

    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string error_;
};

}  // namespace zenlith
