#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/polyphase_filter.h"

namespace zenlith {

// Decodes Layer I and II frames in one pass over arrays: allocations, scale
// factors and quantization classes of every subband and channel, then the
// codes of all granules, then the requantization of every sample at once, and
// the frame's slots to the synthesis filters together. Layer I is Layer II
// with twelve granules of one sample and no scale-factor selection.
// Used by the thread that decodes the file.
class Layer12Decoder {
public:
    // How the samples of a subband are coded: codeBits bits a code, of a
    // quantizer of levels levels; one code for three samples when grouped (3,
    // 5 or 9 levels), else one code a sample. A code (or a digit of a grouped
    // one) c stands for (2c - levels + 1) / levels, before the scale factor;
    // levels 0 stands for silence.
    struct Coding {
        std::uint32_t codeBits = 0;
        std::uint32_t levels = 0;
        bool grouped = false;
    };

    // Decodes the frame the reader holds into the filters (second may be null:
    // the second channel is then not output; a mono frame goes to both) and
    // calls endFrame. False, with no samples, when the frame's checksum is
    // wrong, it codes no subband, or it holds what no encoder writes (damage):
    // samples of more bits than the frame has, a forbidden allocation, a code
    // that stands for no level.
    bool decodeFrame(BitReader& reader, const FrameHeader& header, FrameCrc* checksum,
                     PolyphaseFilter& first, PolyphaseFilter* second, PcmSink& sink);


    // Reads the three samples of one Layer II subband and granule coded with
    // allocation a of subband sb in allocation table t, requantized before
    // the scale factor. False when the code stands for no levels (damage).
    static bool readSamples(BitReader& reader, unsigned table, unsigned sb, unsigned a,
                            float (&values)[3]);

private:
    void readLayer1(BitReader& reader, unsigned count, unsigned bound, unsigned channels,
                    FrameCrc* checksum);
    void readLayer2(BitReader& reader, const FrameHeader& header, unsigned count, unsigned bound,
                    unsigned channels, FrameCrc* checksum);
    void readScalesLayer2(BitReader& reader, unsigned count, unsigned channels);
    // False when a code stands for no level of its quantizer, which no
    // encoder writes: all ones (it would emulate a sync word), a group
    // beyond the last, any code of Layer I's forbidden allocation 15.
    bool requantize(unsigned count, unsigned channels, unsigned slots, unsigned parts);

    std::uint32_t allocation_[2][32] = {};
    std::uint32_t scfsi_[2][32] = {};
    // Scale factors of the three parts of a frame (Layer I uses the first).
    float scale_[2][3][32] = {};
    const Coding* coding_[2][32] = {};
    // The codes of the frame (digits of grouped ones): channel, slot, subband.
    // Slots of subbands that carry no samples hold old codes, given weight 0.
    std::int32_t codes_[2][36][32] = {};
    // Per channel and subband 1 - levels, and per channel, part and subband
    // the scale factor over levels: a code c gives (2c + levelOffsets) gains,
    // exact but for the last rounding.
    alignas(32) std::int32_t levelOffsets_[2][32] = {};
    alignas(32) std::int32_t lastCodes_[2][32] = {};  // the largest code of each quantizer
    alignas(32) float gains_[2][3][32] = {};
    // Filter inputs of the frame: channel, slot, subband.
    alignas(32) float samples_[2][36][32] = {};
};

}  // namespace zenlith
