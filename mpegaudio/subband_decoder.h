#pragma once

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/channel_selection.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/polyphase_filter.h"

namespace zenlith {

// One coded subband of a Layer I or II frame: reads its share of the frame
// and feeds requantized samples to the synthesis filters, slot by slot.
class SubbandDecoder {
public:
    explicit SubbandDecoder(unsigned subbandIndex) : subbandIndex_(subbandIndex) {}
    virtual ~SubbandDecoder() = default;

    virtual void readBitAllocation(BitReader& reader, const FrameHeader& header,
                                   FrameCrc* checksum) = 0;
    virtual void readScaleIndices(BitReader& reader, const FrameHeader& header) = 0;
    // True when the last sample group of the frame has been read.
    virtual bool readSampleGroup(BitReader& reader) = 0;
    // True when the group read last is used up. filter1 may be null.
    virtual bool feedFilterInput(ChannelSelection selection, PolyphaseFilter& filter0,
                                 PolyphaseFilter* filter1) = 0;
    virtual void readSelectionInfo(BitReader&, FrameCrc*) {}

    unsigned subbandIndex() const { return subbandIndex_; }

protected:
    unsigned subbandIndex_;
};

}  // namespace zenlith
