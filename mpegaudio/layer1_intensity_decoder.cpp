#include "mpegaudio/layer1_intensity_decoder.h"

namespace zenlith {

void Layer1IntensityDecoder::readBitAllocation(BitReader& reader, const FrameHeader&,
                                               FrameCrc* checksum) {
    sampleCounter_ = 0;
    channel_.setAllocation(reader.getBits(4));
    if (checksum) checksum->update(channel_.allocation, 4);
}

void Layer1IntensityDecoder::readScaleIndices(BitReader& reader, const FrameHeader&) {
    // The second scale factor is read here directly, so without this return a silent subband would
    // take six bits that belong to the next field.
    if (channel_.allocation == 0) return;
    channel_.readScale(reader);
    secondScaleFactor_ = scaleFactorTable()[reader.getBits(6)];
}

bool Layer1IntensityDecoder::readSampleGroup(BitReader& reader) {
    channel_.readSample(reader);
    // Counted for silent subbands too, so the twelfth call reports the end whatever the
    // allocation.
    if (++sampleCounter_ < 12) return false;
    sampleCounter_ = 0;
    return true;
}

bool Layer1IntensityDecoder::feedFilterInput(ChannelSelection selection,
                                             PolyphaseFilter& filter0,
                                             PolyphaseFilter* filter1) {
    if (channel_.allocation != 0) {
        const float value = channel_.requantized();
        filter0.inputSamples[subbandIndex_] = value * channel_.scaleFactor;
        if (selection == ChannelSelection::Both && filter1) {
            filter1->inputSamples[subbandIndex_] = value * secondScaleFactor_;
        }
    }
    return true;
}

}  // namespace zenlith
