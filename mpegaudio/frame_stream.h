#pragma once

#include <array>
#include <cstdint>

#include "mpegaudio/audio_region.h"
#include "mpegaudio/byte_source.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/vbr_tag.h"

namespace zenlith {

enum class StreamError {
    None,
    NoSuchFile,             // nothing is there
    IsFolder,               // a folder, not a file
    NotRegularFile,         // a device, a pipe or a socket: it could stream without end
    AccessDenied,           // the file is there but may not be read
    CannotOpen,             // the file does not open for another reason
    NoAudio,                // no frame anywhere in it
    UnsupportedSampleRate,  // what starts the audio is a header with sampling rate 11
};

// The frames of one MPEG audio stream, found between the file's tags by a
// sync that is not fooled by what is not audio: a header is taken only when
// the header where its frame ends agrees with it, at the start and after
// every loss of sync. Reads ahead through a window of the file; frames are
// handed out in place, without copying.
//
// Frames a stream cannot use are not handed out: the Xing, Info or VBRI
// frame, a frame cut short by the next frame's header, a frame that runs past
// the end of the audio. The stream ends at the end of the audio, where no
// further frame is found, or where frames of another sampling rate or MPEG
// version begin (another file joined on), which a stream opened there
// gives; the layer and the channel mode may change from frame to frame.
class FrameStream {
public:
    struct Frame {
        std::uint32_t word = 0;
        std::int64_t offset = 0;              // in the file
        const std::uint8_t* bytes = nullptr;  // header and body; valid until the next call
        std::uint32_t length = 0;             // bytes, header included
        std::uint32_t freeFormatLength = 0;   // of a free-format stream, else 0
        std::uint32_t framesLost = 0;         // frames cut short since the last one handed out
        // Sync was lost before this frame: bytes that are no frame of the
        // stream came between it and the last one (junk, damage, a tag), or
        // a frame was cut short. What frames stood there is not known.
        bool afterGap = false;
        // Bytes that are no frame follow this one: they may have begun
        // inside it (junk put in or written over it, bytes gone), so it is
        // not to be trusted.
        bool mayHoldDamage = false;
    };

    FrameStream() = default;
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    // Why next() gives no more frames.
    enum class End {
        NotYet,
        EndOfAudio,   // no further frame, or the end of the audio
        OtherStream,  // frames of another sampling rate or MPEG version begin: another file joined on
    };

    // Finds the audio and its first frame. The source must outlive the stream.
    StreamError open(ByteSource& source);
    // The same for the stream that begins at offset of the source (where the
    // last one ended on another stream): what lies before it is not looked at.
    StreamError open(ByteSource& source, std::int64_t from);
    // The first frame's header, which fixes the stream's format (the tag
    // frame's when there is one), and the free-format frame length.
    std::uint32_t firstWord() const { return streamWord_; }
    std::uint32_t freeFormatLength() const { return freeFormatLength_; }
    // Channels of the stream: 2 when the first frame or any frame that the
    // open read with it has two, else 1. The mode may change from frame to
    // frame; a mono start of a few seconds is heard in stereo when stereo follows.
    unsigned channelCount() const { return channelCount_; }
    // The first frame's tag; hasTag false when the first frame is audio.
    bool hasTag() const { return hasTag_; }
    const VbrTag& tag() const { return tag_; }
    const AudioRegion& region() const { return region_; }

    // The next frame; false at the end of the stream.
    bool next(Frame& frame);
    End end() const { return end_; }
    // End::OtherStream: the offset of the first frame of the stream that
    // follows, in the file.
    std::int64_t nextStreamAt() const { return nextStreamAt_; }

private:
    struct Candidate {
        std::int64_t at = 0;
        std::uint32_t word = 0;
        std::uint32_t length = 0;
        std::uint32_t freeFormatLength = 0;
    };

    static constexpr std::uint32_t kWindowSize = 1u << 16;
    // What confirming a candidate may look at: its frame and two more (the
    // next may be free format, or have a damaged header), and a header.
    static constexpr std::uint32_t kLookahead = 3 * FrameHeader::kMaxFrameLength + 4;

    // Makes the bytes from offset on available; returns them and sets
    // available (at least count unless the audio ends first).
    const std::uint8_t* view(std::int64_t offset, std::uint32_t count, std::uint32_t& available);
    bool wordAt(std::int64_t offset, std::uint32_t& word);
    // Length of the candidate's frame when the header where it ends (and,
    // in free format, the one after) agrees with it; 0 when not confirmed.
    std::uint32_t confirm(std::int64_t at, std::uint32_t word, std::uint32_t& freeFormatLength);
    bool confirmAcrossDamage(std::int64_t damaged, std::uint32_t word);
    std::uint32_t findFreeFormatLength(std::int64_t at, std::uint32_t word);
    // The first confirmed candidate at or after from.
    bool search(std::int64_t from, Candidate& found);
    bool fitsStream(std::uint32_t word) const;
    // Whether so many bytes are one frame of the header's length, padded or not.
    bool oneFrameLong(std::int64_t bytes, std::uint32_t word) const;
    bool isTagFrame(const std::uint8_t* bytes, std::uint32_t length, std::int64_t at);
    unsigned channelsAtHand(std::int64_t from);
    void endOnOtherStream(std::int64_t at);

    ByteSource* source_ = nullptr;
    AudioRegion region_;
    std::array<std::uint8_t, kWindowSize> window_{};
    std::int64_t windowStart_ = 0;
    std::int64_t windowEnd_ = 0;

    bool established_ = false;
    std::uint32_t streamWord_ = 0;
    std::uint32_t freeFormatLength_ = 0;
    unsigned channelCount_ = 0;
    bool hasTag_ = false;
    std::int64_t tagAt_ = -1;
    VbrTag tag_;

    std::int64_t position_ = 0;  // of the next frame
    std::uint32_t previousWord_ = 0;  // the header of the last frame taken
    bool inSync_ = false;
    bool ended_ = false;
    End end_ = End::NotYet;
    std::int64_t nextStreamAt_ = -1;
    std::uint32_t framesLost_ = 0;
    std::int64_t lastEnd_ = -1;  // of the last frame taken, tag frames too
    bool gap_ = false;
    // The search after a frame whose successor did not agree, kept for the
    // resync that follows it.
    bool haveSearched_ = false;
    bool searchFound_ = false;
    Candidate searched_;
};

}  // namespace zenlith
