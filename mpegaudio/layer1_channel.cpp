#include "mpegaudio/layer1_channel.h"

#include <cmath>

namespace zenlith {

namespace {

struct Layer1Tables {
    float scaleFactors[64];
    float factor[16];
    float offset[16];

    Layer1Tables() {
        for (int k = 0; k < 63; ++k) {
            scaleFactors[k] = static_cast<float>(std::exp2(1.0 - k / 3.0));
        }
        scaleFactors[63] = 0.0f;
        factor[0] = offset[0] = 0.0f;
        for (int a = 1; a <= 14; ++a) {
            const double levels = std::exp2(a + 1) - 1.0;  // 2^nb - 1
            // For a = 1, levels is 3: codes 0, 1 and 2 times 2/3, plus the offset -2/3, give -2/3,
            // 0 and 2/3.
            factor[a] = static_cast<float>(2.0 / levels);
            offset[a] = static_cast<float>(-(levels - 1.0) / levels);
        }
        // Allocation 15 is forbidden: its 16-bit samples are read and give silence.
        factor[15] = offset[15] = 0.0f;
    }
};

const Layer1Tables& layer1Tables() {
    static const Layer1Tables instance;
    return instance;
}

}  // namespace

const float* scaleFactorTable() { return layer1Tables().scaleFactors; }

void Layer1Channel::setAllocation(std::uint32_t value) {
    const Layer1Tables& t = layer1Tables();
    // The mask keeps the index within the 16 table entries.
    allocation = value & 15;
    sampleLength = allocation == 0 ? 0 : allocation + 1;
    factor = t.factor[allocation];
    offset = t.offset[allocation];
    sample = 0.0f;
}

void Layer1Channel::readScale(BitReader& reader) {
    // Without an allocation no bits are consumed, which keeps the reader aligned, and scaleFactor
    // keeps its previous value.
    if (allocation != 0) scaleFactor = layer1Tables().scaleFactors[reader.getBits(6)];
}

}  // namespace zenlith
