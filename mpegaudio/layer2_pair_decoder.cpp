/*
 * Decodes a Layer II subband coded separately for two channels, interleaving them at each step:
 * both allocations, both selections, both sets of scale factors, then twelve granules of three
 * samples per channel.
 */
#include "mpegaudio/layer2_pair_decoder.h"

namespace zenlith {

void Layer2PairDecoder::readBitAllocation(BitReader& reader, const FrameHeader& header,
                                          FrameCrc* checksum) {
    granule_ = 0;
    nextSample_ = 0;
    const tables::Layer2AllocationTable& table = layer2AllocationFor(header);
    channels_[0].readAllocation(reader, table, subbandIndex_);
    channels_[1].readAllocation(reader, table, subbandIndex_);
    if (checksum) {
        checksum->update(channels_[0].allocation, table.nbal[subbandIndex_]);
        checksum->update(channels_[1].allocation, table.nbal[subbandIndex_]);
    }
}

void Layer2PairDecoder::readSelectionInfo(BitReader& reader, FrameCrc* checksum) {
    for (Layer2Channel& channel : channels_) {
        // A silent channel has no selection field, so neither the reader nor the checksum may
        // advance for it.
        if (channel.allocation == 0) continue;
        channel.readSelection(reader);
        if (checksum) checksum->update(channel.selection, 2);
    }
}

void Layer2PairDecoder::readScaleIndices(BitReader& reader, const FrameHeader&) {
    channels_[0].readScales(reader);
    channels_[1].readScales(reader);
}

bool Layer2PairDecoder::readSampleGroup(BitReader& reader) {
    channels_[0].readSamples(reader);
    // Parsed even if only the first channel is played, to keep the reader at the right bit for
    // what follows.
    channels_[1].readSamples(reader);
    nextSample_ = 0;
    // True at the twelfth granule, whose three samples still have to be fed; granule_ stays at 12
    // until the next readBitAllocation.
    return ++granule_ >= 12;
}

bool Layer2PairDecoder::feedFilterInput(ChannelSelection selection, PolyphaseFilter& filter0,
                                        PolyphaseFilter* filter1) {
    const unsigned part = (granule_ - 1) / 4;
    if (channels_[0].allocation != 0) {
        filter0.inputSamples[subbandIndex_] =
            channels_[0].requantized(nextSample_) * channels_[0].scale[part];
    }
    if (channels_[1].allocation != 0 && selection == ChannelSelection::Both && filter1) {
        filter1->inputSamples[subbandIndex_] =
            channels_[1].requantized(nextSample_) * channels_[1].scale[part];
    }
    return ++nextSample_ >= 3;
}

}  // namespace zenlith
