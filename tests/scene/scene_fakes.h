#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/buffer_swap.h"
#include "platform/clock.h"
#include "platform/resource_source.h"
#include "scene/scene_parameters.h"

namespace zenlith::testing {

// A clock that says what the test wants.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(std::uint32_t ticks = 0, std::int64_t seconds = 1'000'000'000)
        : ticks_(ticks), seconds_(seconds) {}
    std::uint32_t tickCount() override { return ticks_; }
    std::int64_t calendarTime() override { return seconds_; }
    void setTicks(std::uint32_t ticks) { ticks_ = ticks; }
    void setSeconds(std::int64_t seconds) { seconds_ = seconds; }

  private:
    std::uint32_t ticks_;
    std::int64_t seconds_;
};

// Texture resources held by the test; a missing identifier has none.
class FakeResources final : public ResourceSource {
  public:
    std::span<const std::uint8_t> findTexture(int identifier) override {
        const auto found = images.find(identifier);
        if (found == images.end()) return {};
        return found->second;
    }
    std::map<int, std::vector<std::uint8_t>> images;
};

// The heaviest load the settings allow: 1024 x 768, 400 stars, eight big
// stars with trails, the tunnel of background 7.
inline SceneParameters busiestParameters() {
    SceneParameters p;
    p.screenWidth = 1024;
    p.screenHeight = 768;
    p.smallStarCount = 400;
    p.largeStarCount = 8;
    p.showTrails = 1;
    p.backgroundNumber = 7;
    return p;
}

class CountingSwap final : public BufferSwap {
  public:
    void swapBuffers() override { ++swaps; }
    long swaps = 0;
};

}  // namespace zenlith::testing
