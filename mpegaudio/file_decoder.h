#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/channel_selection.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "platform/message_box.h"

namespace zenlith {

// What decoding a file gave.
struct DecodeSummary {
    std::int32_t layer = 0;  // of the first frame
    std::uint32_t versionId = 0;
    unsigned sampleRate = 0;
    unsigned channels = 0;  // channels in the output
    std::uint64_t framesDecoded = 0;
    std::uint64_t framesSkipped = 0;  // read but without samples (checksum, reservoir)
};

// Decodes one whole MPEG audio file, front to back, into a sink: the way to
// check a file, convert it, or measure the decoder.
class FileDecoder {
public:
    explicit FileDecoder(MessageBoxService& messages)
        : messages_(messages), reader_(messages), header_(messages) {}

    // Opens the file and reads its first frame. False, after a message, when
    // the file cannot be opened or holds no frame header.
    bool open(const char* path);
    const FrameHeader& firstFrame() const { return header_; }
    // Channels of the output for the given selection.
    unsigned channelCount(ChannelSelection selection = ChannelSelection::Both) const;

    // Decodes every frame from the first one on.
    DecodeSummary decodeInto(PcmSink& sink, ChannelSelection selection = ChannelSelection::Both);

private:
    MessageBoxService& messages_;
    BitReader reader_;
    FrameHeader header_;
    FrameCrc* firstChecksum_ = nullptr;
    bool ready_ = false;
};

}  // namespace zenlith
