#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/polyphase_filter.h"

namespace zenlith {

// Decodes Layer I and II frames in one pass over arrays: allocations, scale
// factors and quantization classes of every subband and channel, then granule
// by granule the samples, requantized as they are read. Layer I is Layer II
// with twelve granules of one sample and no scale-factor selection.
// Used by the thread that decodes the file.
class Layer12Decoder {
public:
    // A quantization class of Layer II with what requantization needs.
    struct Quantizer {
        std::uint32_t codeBits = 0;     // bits of one code (of a group of three when grouped)
        const float* groups = nullptr;  // three values per code for grouped classes, else null
        float step = 0.0f;
        float c = 0.0f;
        float d = 0.0f;
    };

    // Decodes the frame the reader holds into the filters (second may be null:
    // the second channel is then not output) and calls endFrame. False, with no
    // samples, when the frame's checksum is wrong or it codes no subband.
    bool decodeFrame(BitReader& reader, const FrameHeader& header, FrameCrc* checksum,
                     PolyphaseFilter& first, PolyphaseFilter* second, PcmSink& sink);

    // The quantization class of allocation a in subband sb of allocation table t.
    static const Quantizer& quantizer(unsigned table, unsigned sb, unsigned a);
    // Reads the three samples of one Layer II subband and granule of a class
    // and requantizes them, before the scale factor.
    static void readSamples(BitReader& reader, const Quantizer& q, float (&values)[3]);

private:
    void readLayer1(BitReader& reader, unsigned count, unsigned bound, unsigned channels,
                    FrameCrc* checksum);
    void readLayer2(BitReader& reader, const FrameHeader& header, unsigned count, unsigned bound,
                    unsigned channels, FrameCrc* checksum);
    void readScalesLayer2(BitReader& reader, unsigned count, unsigned channels);
    void granuleLayer1(BitReader& reader, unsigned count, unsigned bound, unsigned channels);
    void granuleLayer2(BitReader& reader, unsigned part, unsigned count, unsigned bound,
                       unsigned channels);

    std::uint32_t allocation_[2][32] = {};
    std::uint32_t scfsi_[2][32] = {};
    // Scale factors of the three parts of a frame (Layer I uses the first).
    float scale_[2][3][32] = {};
    const Quantizer* quantizer_[2][32] = {};
    // Layer I: sample length and requantization constants by subband.
    std::uint32_t sampleBits_[2][32] = {};
    float factor_[2][32] = {};
    float offset_[2][32] = {};
    // Filter inputs of the current granule: channel, slot, subband.
    alignas(16) float samples_[2][3][32] = {};
};

}  // namespace zenlith
