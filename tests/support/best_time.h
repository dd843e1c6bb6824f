#pragma once

#include <algorithm>
#include <chrono>

namespace zenlith::testing {

// The best of several runs of work, in milliseconds: the figure a
// benchmark prints, least disturbed by the rest of the machine.
template <typename Work>
double bestMilliseconds(int runs, Work work) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace zenlith::testing
