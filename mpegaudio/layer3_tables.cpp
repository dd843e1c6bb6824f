#include "mpegaudio/layer3_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include "mpegaudio/mpeg_tables.h"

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

    // Values -1, 0, 1 of a quadruple as digits 2, 0, 1 of a number in base 3.
    for (unsigned n = 0; n < 81; ++n) {
        unsigned rest = n;
        for (float& value : quadValues[n]) {
            const unsigned digit = rest % 3;
            rest /= 3;
            value = digit == 0 ? 0.0f : digit == 1 ? 1.0f : -1.0f;
        }
    }
    for (unsigned table = 0; table < 2; ++table) {
        const tables::HuffmanTable& t = tables::kHuffmanTables[32 + table];
        for (std::uint32_t next = 0; next < (1u << kQuadBits); ++next) {
            // The quadruple tables have no code longer than their root index.
            const std::uint32_t entry = tables::kHuffmanEntries[t.offset + (next >> (kQuadBits - t.rootBits))];
            const unsigned codeLength = (entry >> 16) & 0xFF;
            // A sign bit follows each value that is not 0, in the order v, w, x, y.
            unsigned signAt = kQuadBits - codeLength;
            unsigned index = 0;
            unsigned weight = 1;
            for (unsigned k = 0; k < 4; ++k, weight *= 3) {
                if (((entry >> (3 - k)) & 1) == 0) continue;
                const unsigned negative = (next >> --signAt) & 1;
                index += weight * (negative ? 2 : 1);
            }
            quadCodes[table][next] = {static_cast<std::uint8_t>(kQuadBits - signAt),
                                      static_cast<std::uint8_t>(index)};
        }
    }
}

}  // namespace zenlith
