#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/byte_source.h"
#include "mpegaudio/channel_selection.h"
#include "mpegaudio/file_byte_source.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/frame_stream.h"
#include "mpegaudio/gapless_trim.h"
#include "mpegaudio/pcm_sink.h"

namespace zenlith {

class FrameDecoder;

// What decoding a file gave.
struct DecodeSummary {
    std::int32_t layer = 0;  // of the first frame
    std::uint32_t versionId = 0;
    bool mpeg25 = false;
    unsigned sampleRate = 0;
    unsigned channels = 0;  // channels in the output
    std::uint64_t framesDecoded = 0;
    std::uint64_t framesSkipped = 0;  // unusable before any was decoded: no samples
    std::uint64_t framesSilent = 0;   // unusable or cut short in mid-stream: silence
    bool trimmed = false;             // encoder delay and padding taken off
};

// Decodes one MPEG audio stream, front to back, into a sink: what the
// playback thread plays and what zenlith-decode converts. Failures come
// back as values; the callers turn them into their messages.
//
//   FileDecoder decoder;
//   if (decoder.open(path) != StreamError::None) ...;   // the first frame's format is known now
//   decoder.start(sink, ChannelSelection::Both);
//   while (decoder.decodeNext()) {}
//   decoder.finish();
//
// A file joined from streams of other sampling rates or MPEG versions (cat
// a.mp3 b.mp3) is several streams, each with its own format: after finish,
// hasNextPart says whether another begins, and openNextPart opens it, to be
// started with a sink of its format as a file of its own would be.
class FileDecoder {
public:
    FileDecoder();
    ~FileDecoder();
    FileDecoder(const FileDecoder&) = delete;
    FileDecoder& operator=(const FileDecoder&) = delete;

    // Opens the file, or takes bytes from a source that outlives the
    // decoder, and finds the first frame.
    StreamError open(const char* path);
    StreamError open(ByteSource& source);

    // The first frame: format of the whole stream (rate, channels).
    const FrameHeader& firstFrame() const { return first_; }
    // Channels of the output for the given selection.
    unsigned channelCount(ChannelSelection selection = ChannelSelection::Both) const;
    // Whether the file tells its encoder's delay and padding.
    bool hasEncoderDelay() const { return stream_.hasTag() && stream_.tag().hasEncoderDelay; }
    const VbrTag& vbrTag() const { return stream_.tag(); }

    // Off: the output keeps the encoder's delay and padding (the way the
    // compliance references are made). On by default.
    void setGapless(bool on) { gapless_ = on; }

    // Decoding goes into sink from now on; the sink must stay until finish.
    void start(PcmSink& sink, ChannelSelection selection = ChannelSelection::Both);
    // Reads and decodes the next frame; false at the end of the stream.
    bool decodeNext();
    // Lets go of the sink; the decoder is done.
    void finish();
    const DecodeSummary& summary() const { return summary_; }

    // Once decodeNext has returned false: whether the stream ended where
    // frames of another sampling rate or MPEG version begin, at byte
    // nextPartAt of the file.
    bool hasNextPart() const { return stream_.end() == FrameStream::End::OtherStream; }
    std::int64_t nextPartAt() const { return stream_.nextStreamAt(); }
    // After finish: opens the part that follows as the stream to decode (its
    // own format, tag and trim), as open does.
    StreamError openNextPart();

    // open's work done: start, every frame, finish.
    DecodeSummary decodeInto(PcmSink& sink, ChannelSelection selection = ChannelSelection::Both);

private:
    StreamError openAt(std::int64_t offset);

    FileByteSource file_;
    ByteSource* source_ = nullptr;
    FrameStream stream_;
    BitReader reader_;
    FrameHeader first_;
    FrameHeader header_;
    std::optional<GaplessTrim> trim_;
    std::unique_ptr<FrameDecoder> decoder_;
    DecodeSummary summary_;
    bool gapless_ = true;
    bool opened_ = false;
    bool firstDecoded_ = false;
};

}  // namespace zenlith
