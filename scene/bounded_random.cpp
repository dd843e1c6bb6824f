/*
 * Draws uniform integers from a linear congruential generator, taking just enough of the high bits
 * and drawing again when the value exceeds the bound.
 */
#include "scene/bounded_random.h"

namespace zenlith {

int BoundedRandom::next(int bound) {
    if (bound < 1) return 0;
    const auto limit = static_cast<std::uint32_t>(bound);
    // A bound of 15 needs 4 bits, so no draw is rejected.
    int bits = 1;
    while (bits < 31 && (std::uint32_t{1} << bits) <= limit) ++bits;
    // Rejection keeps the result uniform over 0..bound.
    for (;;) {
        state_ = state_ * 1103515245u + 12345u;
        const std::uint32_t candidate = (state_ & 0x7fffffffu) >> (31 - bits);
        if (candidate <= limit) return static_cast<int>(candidate);
    }
}

}  // namespace zenlith
