#pragma once

#include "mpegaudio/layer1_channel.h"
#include "mpegaudio/subband_decoder.h"

namespace zenlith {

// A Layer I subband in the intensity range of joint stereo: one allocation
// and one sample for both channels, a scale factor for each.
class Layer1IntensityDecoder final : public SubbandDecoder {
public:
    using SubbandDecoder::SubbandDecoder;

    void readBitAllocation(BitReader& reader, const FrameHeader& header,
                           FrameCrc* checksum) override;
    void readScaleIndices(BitReader& reader, const FrameHeader& header) override;
    bool readSampleGroup(BitReader& reader) override;
    bool feedFilterInput(ChannelSelection selection, PolyphaseFilter& filter0,
                         PolyphaseFilter* filter1) override;

private:
    unsigned sampleCounter_ = 0;
    Layer1Channel channel_;
    float secondScaleFactor_ = 0.0f;
};

}  // namespace zenlith
