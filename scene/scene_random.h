#pragma once

#include <cstdint>

namespace zenlith {

// The scene's random generator, with the behaviour of the classic rand/srand
// pair: a 32-bit linear congruential state, results 0 to 32767.
class SceneRandom {
  public:
    static constexpr int kMax = 32767;

    void seed(std::uint32_t seed) { state_ = seed; }

    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

    // One draw divided by 32767: 0 to 1 inclusive.
    float fraction() { return static_cast<float>(next()) / static_cast<float>(kMax); }

  private:
    std::uint32_t state_ = 1;
};

}  // namespace zenlith
