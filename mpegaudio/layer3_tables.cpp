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

    static constexpr double kAlias[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142,
                                         -0.0037};
    for (int i = 0; i < 8; ++i) {
        const double norm = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
        aliasCs[i] = static_cast<float>(1.0 / norm);
        aliasCa[i] = static_cast<float>(kAlias[i] / norm);
    }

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

    for (auto& row : kernel18) std::fill(std::begin(row), std::end(row), 0.0f);
    for (auto& row : kernel6) std::fill(std::begin(row), std::end(row), 0.0f);
    for (int k = 0; k < 18; ++k) {
        for (int m = 0; m < 18; ++m) {
            kernel18[k][m] = static_cast<float>(std::cos(kPi / 72.0 * (2 * k + 1) * (2 * m + 1)));
        }
    }
    for (int k = 0; k < 6; ++k) {
        for (int m = 0; m < 6; ++m) {
            kernel6[k][m] = static_cast<float>(std::cos(kPi / 24.0 * (2 * k + 1) * (2 * m + 1)));
        }
    }

    for (int i = 0; i < 36; ++i) {
        const double longWindow = std::sin(kPi / 36.0 * (i + 0.5));
        window[0][i] = static_cast<float>(longWindow);
        // Start block (type 1): long rise, flat, short fall, silence.
        window[1][i] = static_cast<float>(i < 18   ? longWindow
                                          : i < 24 ? 1.0
                                          : i < 30 ? std::sin(kPi / 12.0 * (i - 18 + 0.5))
                                                   : 0.0);
        // Stop block (type 3): silence, short rise, flat, long fall.
        window[3][i] = static_cast<float>(i < 6    ? 0.0
                                          : i < 12 ? std::sin(kPi / 12.0 * (i - 6 + 0.5))
                                          : i < 18 ? 1.0
                                                   : longWindow);
        window[2][i] = i < 12 ? static_cast<float>(std::sin(kPi / 12.0 * (i + 0.5))) : 0.0f;
    }
}

}  // namespace zenlith
