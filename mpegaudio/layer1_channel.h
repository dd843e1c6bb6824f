#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"

namespace zenlith {

// One channel's share of a Layer I subband: allocation, scale factor and the
// current sample.
struct Layer1Channel {
    std::uint32_t allocation = 0;
    std::uint32_t sampleLength = 0;
    float scaleFactor = 0.0f;
    float factor = 0.0f;
    float offset = 0.0f;
    float sample = 0.0f;

    // Sets the sample length and requantization constants of an allocation.
    void setAllocation(std::uint32_t value);
    void readScale(BitReader& reader);
    void readSample(BitReader& reader) {
        if (allocation != 0) sample = static_cast<float>(reader.getBits(sampleLength));
    }
    // The requantized sample before the scale factor.
    float requantized() const { return sample * factor + offset; }
};

// Scale factors by 6-bit code: 2^(1 - k/3), code 63 silent.
const float* scaleFactorTable();

}  // namespace zenlith
