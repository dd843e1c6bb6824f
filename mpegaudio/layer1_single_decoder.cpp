#include "mpegaudio/layer1_single_decoder.h"

namespace zenlith {

void Layer1SingleDecoder::readBitAllocation(BitReader& reader, const FrameHeader&,
                                            FrameCrc* checksum) {
    sampleCounter_ = 0;
    channel_.setAllocation(reader.getBits(4));
    if (checksum) checksum->update(channel_.allocation, 4);
}

void Layer1SingleDecoder::readScaleIndices(BitReader& reader, const FrameHeader&) {
    channel_.readScale(reader);
}

bool Layer1SingleDecoder::readSampleGroup(BitReader& reader) {
    channel_.readSample(reader);
    if (++sampleCounter_ < 12) return false;
    sampleCounter_ = 0;
    return true;
}

bool Layer1SingleDecoder::feedFilterInput(ChannelSelection, PolyphaseFilter& filter0,
                                          PolyphaseFilter*) {
    // With allocation 0 no sample was read, so the filter's slot for this subband is left as it
    // was.
    if (channel_.allocation != 0) {
        filter0.inputSamples[subbandIndex_] = channel_.requantized() * channel_.scaleFactor;
    }
    return true;
}

}  // namespace zenlith
