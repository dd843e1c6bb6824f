#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/channel_selection.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/hybrid_filter_bank.h"
#include "mpegaudio/layer3_tables.h"
#include "mpegaudio/main_data_reservoir.h"
#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/polyphase_filter.h"
#include "mpegaudio/scale_factors.h"
#include "mpegaudio/side_info.h"

namespace zenlith {

// Decodes Layer III frames, MPEG-1 (two granules) and the half sample rates
// (one granule), from side information through Huffman decoding,
// requantization, stereo processing and the hybrid filter bank to the
// synthesis filters. Each frame has its own channel mode; the output has
// the channels of the filters given. All buffers are members: decoding
// allocates nothing.
class Layer3Decoder {
public:
    Layer3Decoder(BitReader& reader, const FrameHeader& header, PolyphaseFilter& filter0,
                  PolyphaseFilter* filter1, ChannelSelection selection);

    // Decodes the frame held by the reader into sink. True when it produced
    // samples and endFrame was called; false when its main data reaches back
    // before what the reservoir holds, or its side information is invalid.
    bool decodeFrame(PcmSink& sink);
    // A frame of silence in place of one that could not be decoded: the
    // filter banks give the rest of the sound before it.
    void putSilence(PcmSink& sink);
    // The main data received so far is not to be used (frames were lost):
    // frames that reach back into it yield nothing, as at a stream's start.
    void dropMainData() {
        reservoir_ = MainDataReservoir{};
        frameStart_ = 0;
    }

    // State that tests look at.
    const MainDataReservoir& reservoir() const { return reservoir_; }
    const SideInfo& sideInfo() const { return sideInfo_; }
    std::int32_t frameStart() const { return frameStart_; }
    std::int32_t nonZeroCount(unsigned channel) const { return nonZeroCount_[channel]; }
    const float* spectrum(unsigned channel) const { return spectrum_[channel]; }
    const ScaleFactors& scaleFactors(unsigned channel) const { return scaleFactors_[channel]; }

private:
    void readScaleFactorsMpeg1(unsigned channel, unsigned granule);
    void readScaleFactorsLsf(unsigned channel);
    // The gain of every line of a granule and channel, by its scale-factor
    // band: global gain times 2^(-k/2).
    void lineGains(unsigned channel, unsigned granule);
    // Decodes the Huffman data of a granule and channel and requantizes each
    // line as it is decoded, into spectrum.
    void decodeHuffman(unsigned channel, unsigned granule);
    // Stereo processing of a granule of a frame of one or two channels.
    void processStereo(unsigned granule, unsigned channels);
    void reorder(unsigned channel, unsigned granule);
    void hybridSynthesis(unsigned channel, unsigned granule);

    const Layer3Tables& tables_;
    BitReader& reader_;
    const FrameHeader& header_;
    PolyphaseFilter* filters_[2];

    MainDataReservoir reservoir_;
    SideInfo sideInfo_;
    ScaleFactors scaleFactors_[2];
    // Room for a quadruple that starts at line 574.
    float lineGains_[576 + 4] = {};
    // Room for a quadruple that starts at line 574.
    alignas(16) float spectrum_[2][576 + 4] = {};
    alignas(16) float stereoSpectrum_[2][576] = {};
    alignas(32) HybridFilterBank::Lines hybridBuffer_ = {};
    HybridFilterBank hybridBanks_[2];
    // The filter bank's output of both granules, per channel: slot k holds
    // subband b at [k][b]. The synthesis takes a frame's slots at once.
    alignas(32) float slots_[2][36][32] = {};
    float lsfIntensityFactors_[2][576] = {};
    // Half sample rates: per band of the intensity-coded channel, the
    // position that means "not intensity coded" (the largest its slice holds).
    struct IntensityLimits {
        std::int32_t longBands[23] = {};
        std::int32_t shortBands[3][13] = {};
    } lsfIntensityLimits_;
    std::int32_t nonZeroCount_[2] = {576, 576};
    std::uint32_t granuleCount_;
    std::uint32_t firstChannel_;
    std::uint32_t lastChannel_;
    std::int32_t rateIndex_;
    // The first line of short band 3, where the short part of a mixed block
    // and region 1 of short blocks begin: 36, but 72 at 8 kHz, whose long
    // bands 0..5 (the long part of a mixed block) reach that far.
    unsigned shortStart_;
    std::int32_t frameStart_ = 0;
    std::int32_t part2Start_ = 0;
};

}  // namespace zenlith
