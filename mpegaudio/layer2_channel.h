#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

// A quantization class of Layer II with what requantization needs.
struct Layer2Quantizer {
    std::uint32_t codeBits = 0;  // bits of one code (of a group of three when grouped)
    const float* groups = nullptr;  // three values per code for grouped classes, else null
    float step = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

// One channel's share of a Layer II subband: allocation, scale-factor
// selection, three scale factors and the three samples of a granule.
struct Layer2Channel {
    std::uint32_t allocation = 0;
    std::uint32_t selection = 0;
    float scale[3] = {};
    const Layer2Quantizer* quantizer = nullptr;
    // The requantized samples of the current granule, before the scale factor.
    float samples[3] = {};

    // Reads an allocation of the subband's field width and looks up its class.
    void readAllocation(BitReader& reader, const tables::Layer2AllocationTable& table,
                        unsigned subband);
    void readSelection(BitReader& reader) {
        if (allocation != 0) selection = reader.getBits(2);
    }
    void readScales(BitReader& reader);
    void readSamples(BitReader& reader);
    float requantized(unsigned i) const { return samples[i]; }
};

// The allocation table a frame uses, chosen by its sampling rate and bit rate per channel.
const tables::Layer2AllocationTable& layer2AllocationFor(const FrameHeader& header);

}  // namespace zenlith
