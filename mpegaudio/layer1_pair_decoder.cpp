#include "mpegaudio/layer1_pair_decoder.h"

namespace zenlith {

void Layer1PairDecoder::readBitAllocation(BitReader& reader, const FrameHeader&,
                                          FrameCrc* checksum) {
    sampleCounter_ = 0;
    channels_[0].setAllocation(reader.getBits(4));
    channels_[1].setAllocation(reader.getBits(4));
    if (checksum) {
        checksum->update(channels_[0].allocation, 4);
        checksum->update(channels_[1].allocation, 4);
    }
}

void Layer1PairDecoder::readScaleIndices(BitReader& reader, const FrameHeader&) {
    channels_[0].readScale(reader);
    channels_[1].readScale(reader);
}

bool Layer1PairDecoder::readSampleGroup(BitReader& reader) {
    channels_[0].readSample(reader);
    // Channel 1 is read even when feedFilterInput will not use it: its bits are in the stream, and
    // leaving them there would shift the reads that follow.
    channels_[1].readSample(reader);
    if (++sampleCounter_ < 12) return false;
    sampleCounter_ = 0;
    return true;
}

bool Layer1PairDecoder::feedFilterInput(ChannelSelection selection, PolyphaseFilter& filter0,
                                        PolyphaseFilter* filter1) {
    if (channels_[0].allocation != 0) {
        filter0.inputSamples[subbandIndex_] =
            channels_[0].requantized() * channels_[0].scaleFactor;
    }
    if (channels_[1].allocation != 0 && selection == ChannelSelection::Both && filter1) {
        filter1->inputSamples[subbandIndex_] =
            channels_[1].requantized() * channels_[1].scaleFactor;
    }
    // A group holds one sample per channel, so a single feed uses it up.
    return true;
}

}  // namespace zenlith
