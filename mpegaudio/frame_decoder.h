#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/channel_selection.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/layer12_decoder.h"
#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/polyphase_filter.h"

namespace zenlith {

class Layer3Decoder;

// The frame loop's decoding half for one file: owns the synthesis filters,
// the Layer I/II decoder and the Layer III decoder, follows layer
// changes from frame to frame and decodes whatever frame readFrame has just
// read. The playback thread and zenlith-decode both drive it:
//
//   FrameCrc* checksum = nullptr;           // none for the first frame
//   header.readFrame(reader, checksum);     // done when the file is opened
//   FrameDecoder decoder(reader, header, sink, ChannelSelection::Both);
//   do { decoder.decodeFrame(checksum); } while (header.readFrame(reader, checksum));
class FrameDecoder {
public:
    // The header holds the file's first frame. The sink must outlive the decoder
    // or be destroyed before it (the decoder never calls it from its destructor).
    FrameDecoder(BitReader& reader, FrameHeader& header, PcmSink& sink,
                 ChannelSelection channelSelection);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Channels the sink must carry for this file: 1 when the first frame is
    // single channel or only the first channel is selected, else 2.
    static unsigned outputChannelCount(const FrameHeader& firstFrame,
                                       ChannelSelection channelSelection);

    // Decodes the frame held by the reader; checksum is what readFrame handed
    // out for it. True when the frame produced samples (and endFrame was called).
    bool decodeFrame(FrameCrc* checksum);

    ChannelSelection selection() const { return selection_; }
    std::int32_t currentLayer() const { return currentLayer_; }
    bool hasLayer3Decoder() const { return layer3_ != nullptr; }

private:
    BitReader& reader_;
    FrameHeader& header_;
    PcmSink& sink_;
    ChannelSelection selection_;
    PolyphaseFilter firstFilter_;
    std::optional<PolyphaseFilter> secondFilter_;
    std::int32_t currentLayer_;
    std::unique_ptr<Layer3Decoder> layer3_;
    Layer12Decoder layer12_;
};

}  // namespace zenlith
