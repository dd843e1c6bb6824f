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
        state_ = state_ * kMultiplier + kIncrement;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

    // Moves on as count draws would, in a time that grows with the count's
    // bits: k steps of state * a + c are one step of state * a^k + c * (a^k - 1) / (a - 1).
    void discard(std::uint64_t count) {
        std::uint32_t multiplier = 1;
        std::uint32_t increment = 0;
        std::uint32_t a = kMultiplier;
        std::uint32_t c = kIncrement;
        for (; count != 0; count >>= 1) {
            if ((count & 1u) != 0) {
                multiplier *= a;
                increment = increment * a + c;
            }
            c *= a + 1u;
            a *= a;
        }
        state_ = state_ * multiplier + increment;
    }

    // One draw divided by 32767: 0 to 1 inclusive.
    float fraction() { return static_cast<float>(next()) / static_cast<float>(kMax); }

  private:
    static constexpr std::uint32_t kMultiplier = 214013u;
    static constexpr std::uint32_t kIncrement = 2531011u;
    std::uint32_t state_ = 1;
};

}  // namespace zenlith
