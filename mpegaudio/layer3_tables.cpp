#include "mpegaudio/layer3_tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zenlith {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

const Layer3Tables& Layer3Tables::get() {
    static const Layer3Tables instance;
    return instance;
}

Layer3Tables::Layer3Tables() {
    for (int v = 0; v < kPowerCount; ++v) power[v] = static_cast<float>(std::pow(v, 4.0 / 3.0));
    for (int k = 0; k < kGainCount; ++k) gain[k] = static_cast<float>(std::exp2(-k / 2.0));

    // Position 6 stands for an infinite ratio: everything goes left. The
    // positions above 6 come only from damaged streams; their factors are
    // taken from the same formula in double precision so that they stay finite.
    for (int p = 0; p < 16; ++p) {
        const double ratio = p == 6 ? 1.0e11 : std::tan(p * kPi / 12.0);
        const float ratioF = static_cast<float>(ratio);
        if (p <= 6) {
            intensityRight[p] = 1.0f / (1.0f + ratioF);
            intensityLeft[p] = ratioF / (1.0f + ratioF);
        } else {
            intensityRight[p] = static_cast<float>(1.0 / (1.0 + ratio));
            intensityLeft[p] = static_cast<float>(ratio / (1.0 + ratio));
        }
    }
    for (int scaleBit = 0; scaleBit < 2; ++scaleBit) {
        const double io = scaleBit == 0 ? std::exp2(-0.25) : std::exp2(-0.5);
        for (int k = 0; k < 32; ++k) lsfIntensity[scaleBit][k] = static_cast<float>(std::pow(io, k));
    }
}

}  // namespace zenlith
