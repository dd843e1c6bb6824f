/*
 * Decodes a Layer II subband whose samples serve both channels under separate scale factors: after
 * allocation, selection and scale factors, each granule read is fed to the filters one sample at a
 * time, three feeds per read.
 */
#include "mpegaudio/layer2_intensity_decoder.h"

namespace zenlith {

void Layer2IntensityDecoder::readBitAllocation(BitReader& reader, const FrameHeader& header,
                                               FrameCrc* checksum) {
    granule_ = 0;
    nextSample_ = 0;
    const tables::Layer2AllocationTable& table = layer2AllocationFor(header);
    channel_.readAllocation(reader, table, subbandIndex_);
    // readSelection and readScales skip a channel with allocation 0, so the shared value is copied
    // here; second_ gets no quantizer and must not be asked for samples.
    second_.allocation = channel_.allocation;
    second_.selection = 0;
    if (checksum) checksum->update(channel_.allocation, table.nbal[subbandIndex_]);
}

void Layer2IntensityDecoder::readSelectionInfo(BitReader& reader, FrameCrc* checksum) {
    if (channel_.allocation == 0) return;
    channel_.readSelection(reader);
    second_.readSelection(reader);
    if (checksum) {
        checksum->update(channel_.selection, 2);
        checksum->update(second_.selection, 2);
    }
}

void Layer2IntensityDecoder::readScaleIndices(BitReader& reader, const FrameHeader&) {
    channel_.readScales(reader);
    second_.readScales(reader);
}

bool Layer2IntensityDecoder::readSampleGroup(BitReader& reader) {
    channel_.readSamples(reader);
    nextSample_ = 0;
    return ++granule_ >= 12;
}

bool Layer2IntensityDecoder::feedFilterInput(ChannelSelection selection,
                                             PolyphaseFilter& filter0,
                                             PolyphaseFilter* filter1) {
    // Four granules share a scale factor: 1..4 use part 0, 5..8 part 1, 9..12 part 2. A granule
    // must have been read first, as 0 - 1 would wrap.
    const unsigned part = (granule_ - 1) / 4;
    if (channel_.allocation != 0) {
        const float value = channel_.requantized(nextSample_);
        filter0.inputSamples[subbandIndex_] = value * channel_.scale[part];
        if (selection == ChannelSelection::Both && filter1) {
            filter1->inputSamples[subbandIndex_] = value * second_.scale[part];
        }
    }
    return ++nextSample_ >= 3;
}

}  // namespace zenlith
