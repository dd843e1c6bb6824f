#pragma once

#include <cstdint>

namespace zenlith {

// The big stars' pulse depths come from a generator of their own that is never
// reseeded, so they repeat from run to run.
class BoundedRandom {
  public:
    // A value from 0 to bound inclusive (0 for a bound below 1).
    int next(int bound);

  private:
    std::uint32_t state_ = 1;
};

}  // namespace zenlith
