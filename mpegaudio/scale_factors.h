#pragma once

#include <cstdint>

namespace zenlith {

// Decoded scale factors of one channel in one granule; for the second channel
// of an intensity-coded granule they are the intensity positions.
struct ScaleFactors {
    std::int32_t scalefac_l[23] = {};
    std::int32_t scalefac_s[3][13] = {};
};

}  // namespace zenlith
