/*
 * Decodes a Layer II subband of one channel, holding a granule's three samples between reads and
 * handing them to the first filter one per feed.
 */
#include "mpegaudio/layer2_single_decoder.h"

namespace zenlith {

void Layer2SingleDecoder::readBitAllocation(BitReader& reader, const FrameHeader& header,
                                            FrameCrc* checksum) {
    granule_ = 0;
    nextSample_ = 0;
    const tables::Layer2AllocationTable& table = layer2AllocationFor(header);
    channel_.readAllocation(reader, table, subbandIndex_);
    // The checksum takes the allocation at the width it was read with, which depends on table and
    // subband.
    if (checksum) checksum->update(channel_.allocation, table.nbal[subbandIndex_]);
}

void Layer2SingleDecoder::readSelectionInfo(BitReader& reader, FrameCrc* checksum) {
    if (channel_.allocation == 0) return;
    channel_.readSelection(reader);
    if (checksum) checksum->update(channel_.selection, 2);
}

void Layer2SingleDecoder::readScaleIndices(BitReader& reader, const FrameHeader&) {
    channel_.readScales(reader);
}

bool Layer2SingleDecoder::readSampleGroup(BitReader& reader) {
    channel_.readSamples(reader);
    nextSample_ = 0;
    return ++granule_ >= 12;
}

bool Layer2SingleDecoder::feedFilterInput(ChannelSelection, PolyphaseFilter& filter0,
                                          PolyphaseFilter*) {
    // readSampleGroup has already counted this granule, hence the - 1: granule 8 gives 7 / 4 = 1,
    // granule 9 gives 8 / 4 = 2.
    const unsigned part = (granule_ - 1) / 4;
    if (channel_.allocation != 0) {
        filter0.inputSamples[subbandIndex_] =
            channel_.requantized(nextSample_) * channel_.scale[part];
    }
    return ++nextSample_ >= 3;
}

}  // namespace zenlith
