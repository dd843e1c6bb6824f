#pragma once

#include "mpegaudio/layer2_channel.h"
#include "mpegaudio/subband_decoder.h"

namespace zenlith {

// A Layer II subband in the intensity range of joint stereo: one allocation and
// one set of samples for both channels, scale factors for each.
class Layer2IntensityDecoder final : public SubbandDecoder {
public:
    using SubbandDecoder::SubbandDecoder;

    void readBitAllocation(BitReader& reader, const FrameHeader& header,
                           FrameCrc* checksum) override;
    void readSelectionInfo(BitReader& reader, FrameCrc* checksum) override;
    void readScaleIndices(BitReader& reader, const FrameHeader& header) override;
    bool readSampleGroup(BitReader& reader) override;
    bool feedFilterInput(ChannelSelection selection, PolyphaseFilter& filter0,
                         PolyphaseFilter* filter1) override;

private:
    unsigned granule_ = 0;     // granules read so far, 1..12 once reading starts
    unsigned nextSample_ = 0;  // next sample of the current granule, 0..2
    Layer2Channel channel_;
    Layer2Channel second_;  // only its selection and scale factors are used
};

}  // namespace zenlith
