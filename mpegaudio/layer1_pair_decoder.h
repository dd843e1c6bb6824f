#pragma once

#include "mpegaudio/layer1_channel.h"
#include "mpegaudio/subband_decoder.h"

namespace zenlith {

// A Layer I subband coded separately for two channels.
class Layer1PairDecoder final : public SubbandDecoder {
public:
    using SubbandDecoder::SubbandDecoder;

    void readBitAllocation(BitReader& reader, const FrameHeader& header,
                           FrameCrc* checksum) override;
    void readScaleIndices(BitReader& reader, const FrameHeader& header) override;
    bool readSampleGroup(BitReader& reader) override;
    bool feedFilterInput(ChannelSelection selection, PolyphaseFilter& filter0,
                         PolyphaseFilter* filter1) override;

private:
    // Sample groups read in the current frame: 0..11 between calls, back to 0 on the twelfth.
    unsigned sampleCounter_ = 0;
    Layer1Channel channels_[2];
};

}  // namespace zenlith
