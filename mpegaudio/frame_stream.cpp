#include "mpegaudio/frame_stream.h"

#include <cstring>

namespace zenlith {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

std::uint32_t layerBits(std::uint32_t word) { return (word >> 17) & 3; }

std::uint32_t paddingUnit(std::uint32_t word) { return layerBits(word) == 3 ? 4 : 1; }

// The shortest frame that can hold its own side information.
std::uint32_t minimumLength(std::uint32_t word) {
    if (layerBits(word) != 1) return 12;
    const bool mpeg1 = ((word >> 19) & 1) != 0;
    const bool mono = ((word >> 6) & 3) == 3;
    const std::uint32_t checksum = ((word >> 16) & 1) == 0 ? 2 : 0;
    return 4 + checksum + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

// Two headers found one frame apart while searching: beyond the format, the
// same layer and emphasis, both free format or neither.
bool agreeAtSync(std::uint32_t a, std::uint32_t b) {
    return FrameHeader::sameFormat(a, b) && layerBits(a) == layerBits(b) &&
           (a & 3) == (b & 3) && FrameHeader::isFreeFormat(a) == FrameHeader::isFreeFormat(b);
}

}  // namespace

StreamError FrameStream::open(ByteSource& source) { return open(source, 0); }

StreamError FrameStream::open(ByteSource& source, std::int64_t from) {
    // Nothing of a stream opened before carries over.
    established_ = false;
    streamWord_ = freeFormatLength_ = 0;
    channelCount_ = 0;
    hasTag_ = false;
    tagAt_ = -1;
    tag_ = VbrTag{};
    previousWord_ = 0;
    inSync_ = ended_ = gap_ = haveSearched_ = searchFound_ = false;
    end_ = End::NotYet;
    nextStreamAt_ = -1;
    framesLost_ = 0;
    lastEnd_ = -1;
    source_ = &source;
    region_ = findAudioRegion(source);
    if (from > region_.start) region_.start = from < region_.end ? from : region_.end;
    windowStart_ = windowEnd_ = region_.start;
    position_ = region_.start;
    Candidate first;
    if (!search(region_.start, first)) {
        ended_ = true;
        std::uint32_t word = 0;
        // A header whose only fault is its sampling rate: a stream of a kind
        // the decoder does not know, rather than no stream.
        if (wordAt(region_.start, word) && ((word >> 10) & 3) == 3 &&
            FrameHeader::isValid(word & ~0x0C00u)) {
            return StreamError::UnsupportedSampleRate;
        }
        return StreamError::NoAudio;
    }
    established_ = true;
    streamWord_ = first.word;
    freeFormatLength_ = first.freeFormatLength;
    position_ = first.at;
    inSync_ = true;
    std::uint32_t available = 0;
    const std::uint8_t* bytes = view(first.at, first.length, available);
    if (layerBits(first.word) == 1 && available >= first.length &&
        readVbrTag(bytes, first.length, false, tag_)) {
        hasTag_ = true;
        tagAt_ = first.at;
    }
    channelCount_ = channelsAtHand(first.at);
    return StreamError::None;
}

unsigned FrameStream::channelsAtHand(std::int64_t from) {
    // Follows the frames through the bytes the window holds, reading nothing more.
    std::int64_t at = from;
    std::uint32_t word = 0;
    while (at >= windowStart_ && at + 4 <= windowEnd_ && wordAt(at, word) && fitsStream(word)) {
        if (((word >> 6) & 3) != 3) return 2;
        const std::uint32_t length = FrameHeader::frameLength(word, freeFormatLength_);
        if (length == 0) break;
        at += length;
    }
    return 1;
}

const std::uint8_t* FrameStream::view(std::int64_t offset, std::uint32_t count,
                                      std::uint32_t& available) {
    available = 0;
    if (offset < region_.start || offset >= region_.end) return nullptr;
    const std::int64_t inRegion = region_.end - offset;
    const std::int64_t wanted = count < inRegion ? count : inRegion;
    if (offset < windowStart_ || offset + wanted > windowEnd_) {
        // Keep what the window still holds from offset on, read the rest.
        std::int64_t kept = 0;
        if (offset >= windowStart_ && offset < windowEnd_) {
            kept = windowEnd_ - offset;
            std::memmove(window_.data(), window_.data() + (offset - windowStart_),
                         static_cast<std::size_t>(kept));
        }
        windowStart_ = offset;
        windowEnd_ = offset + kept;
        const std::int64_t room = static_cast<std::int64_t>(kWindowSize) - kept;
        const std::int64_t left = region_.end - windowEnd_;
        const std::int64_t toRead = room < left ? room : left;
        const std::int64_t got =
            toRead > 0 ? source_->readAt(windowEnd_, window_.data() + kept,
                                         static_cast<std::size_t>(toRead))
                       : 0;
        // A read error or a file that shrank ends the audio where reading stopped.
        if (got < toRead) region_.end = windowEnd_ + (got > 0 ? got : 0);
        if (got > 0) windowEnd_ += got;
    }
    available = static_cast<std::uint32_t>(windowEnd_ - offset);
    return window_.data() + (offset - windowStart_);
}

bool FrameStream::wordAt(std::int64_t offset, std::uint32_t& word) {
    std::uint32_t available = 0;
    const std::uint8_t* bytes = view(offset, 4, available);
    if (available < 4) return false;
    word = bigEndian32(bytes);
    return true;
}

std::uint32_t FrameStream::findFreeFormatLength(std::int64_t at, std::uint32_t word) {
    std::uint32_t available = 0;
    const std::uint8_t* bytes = view(at, FrameHeader::kMaxFrameLength + 4, available);
    const std::uint32_t padding = ((word >> 9) & 1) * paddingUnit(word);
    std::uint32_t distance = minimumLength(word);
    const std::uint32_t last =
        available < FrameHeader::kMaxFrameLength + 4 ? available : FrameHeader::kMaxFrameLength + 4;
    while (distance + 4 <= last) {
        const void* hit = std::memchr(bytes + distance, 0xFF, last - 3 - distance);
        if (hit == nullptr) break;
        distance = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(hit) - bytes);
        const std::uint32_t next = bigEndian32(bytes + distance);
        if (FrameHeader::isValid(next) && agreeAtSync(word, next) && distance > padding) {
            // The stream's padded frames must fit the reader as well as this one.
            const std::uint32_t length = distance - padding;
            return length + paddingUnit(word) <= FrameHeader::kMaxFrameLength ? length : 0;
        }
        ++distance;
    }
    return 0;
}

std::uint32_t FrameStream::confirm(std::int64_t at, std::uint32_t word,
                                   std::uint32_t& freeFormatLength) {
    freeFormatLength = 0;
    // The reserved emphasis does not keep a frame from decoding (the
    // compliance streams have it in mid-stream), but no stream starts with it.
    if (!FrameHeader::isValid(word) || (word & 3) == 2) return 0;
    if (FrameHeader::isFreeFormat(word)) {
        freeFormatLength = findFreeFormatLength(at, word);
        if (freeFormatLength == 0) return 0;
    }
    const std::uint32_t length = FrameHeader::frameLength(word, freeFormatLength);
    if (length < minimumLength(word) || length > FrameHeader::kMaxFrameLength) return 0;
    // Free format is checked one frame further: the second header was found
    // by looking for it, only the third is where a length says.
    const int steps = freeFormatLength != 0 ? 2 : 1;
    std::int64_t frameAt = at;
    std::uint32_t frameWord = word;
    for (int step = 0; step < steps; ++step) {
        const std::int64_t next = frameAt + FrameHeader::frameLength(frameWord, freeFormatLength);
        if (next > region_.end) return 0;
        if (next + 4 > region_.end) {
            // Nothing can follow: only a stream of one frame that fills the
            // file is taken without a second header.
            const bool alone = !established_ && at == region_.start && next == region_.end;
            return step > 0 || alone ? length : 0;
        }
        std::uint32_t nextWord = 0;
        if (!wordAt(next, nextWord) || !FrameHeader::isValid(nextWord) ||
            !agreeAtSync(word, nextWord)) {
            return freeFormatLength == 0 && confirmAcrossDamage(next, word) ? length : 0;
        }
        frameAt = next;
        frameWord = nextWord;
    }
    return length;
}

bool FrameStream::confirmAcrossDamage(std::int64_t damaged, std::uint32_t word) {
    // The frame after this one may have a damaged header: then the stream
    // goes on one frame of this length further, and is confirmed there.
    const std::uint32_t unpadded = FrameHeader::frameLength(word & ~0x200u, 0);
    for (const std::uint32_t step : {unpadded, unpadded + paddingUnit(word)}) {
        const std::int64_t at = damaged + step;
        std::uint32_t beyond = 0;
        if (!wordAt(at, beyond) || !FrameHeader::isValid(beyond) || !agreeAtSync(word, beyond)) {
            continue;
        }
        const std::int64_t after = at + FrameHeader::frameLength(beyond, 0);
        std::uint32_t afterWord = 0;
        if (after > region_.end) continue;
        if (after + 4 > region_.end ||
            (wordAt(after, afterWord) && FrameHeader::isValid(afterWord) && agreeAtSync(word, afterWord))) {
            return true;
        }
    }
    return false;
}

bool FrameStream::search(std::int64_t from, Candidate& found) {
    std::int64_t at = from;
    for (;;) {
        std::uint32_t available = 0;
        const std::uint8_t* bytes = view(at, kLookahead, available);
        if (available < 4) return false;
        const void* hit = std::memchr(bytes, 0xFF, available - 3);
        if (hit == nullptr) {
            at += available - 3;
            continue;
        }
        at += static_cast<const std::uint8_t*>(hit) - bytes;
        const std::uint32_t word = bigEndian32(static_cast<const std::uint8_t*>(hit));
        std::uint32_t freeFormatLength = 0;
        const std::uint32_t length = confirm(at, word, freeFormatLength);
        // Once the stream is known: its own frames, or those of another
        // stream joined on. A free-format chain in the middle of a stream
        // is only a pattern of its data.
        const bool wanted = !established_ || fitsStream(word) ||
                            (!FrameHeader::sameFormat(word, streamWord_) &&
                             !FrameHeader::isFreeFormat(word));
        if (length != 0 && wanted) {
            found = Candidate{at, word, length, freeFormatLength};
            return true;
        }
        ++at;
    }
}

bool FrameStream::fitsStream(std::uint32_t word) const {
    if (!FrameHeader::isValid(word) || !FrameHeader::sameFormat(word, streamWord_)) return false;
    // A free-format stream keeps its layer: its frame length belongs to it.
    if (FrameHeader::isFreeFormat(streamWord_)) {
        return FrameHeader::isFreeFormat(word) && layerBits(word) == layerBits(streamWord_);
    }
    return !FrameHeader::isFreeFormat(word);
}

bool FrameStream::oneFrameLong(std::int64_t bytes, std::uint32_t word) const {
    const std::uint32_t unpadded = FrameHeader::frameLength(word & ~0x200u, freeFormatLength_);
    return bytes >= unpadded && bytes <= unpadded + paddingUnit(word);
}

bool FrameStream::isTagFrame(const std::uint8_t* bytes, std::uint32_t length, std::int64_t at) {
    if (at == tagAt_) return true;
    if (layerBits(bigEndian32(bytes)) != 1) return false;
    VbrTag ignored;
    return readVbrTag(bytes, length, true, ignored);
}

bool FrameStream::next(Frame& frame) {
    while (!ended_) {
        if (!inSync_) {
            Candidate found;
            bool any = false;
            if (haveSearched_) {
                any = searchFound_;
                found = searched_;
                haveSearched_ = false;
            } else {
                any = search(position_, found);
            }
            // Nothing more, or the frames of another stream joined on.
            if (!any) break;
            if (!fitsStream(found.word)) {
                endOnOtherStream(found.at);
                break;
            }
            // Exactly one frame's length skipped: the frame of a damaged header.
            if (previousWord_ != 0 && oneFrameLong(found.at - position_, previousWord_)) ++framesLost_;
            position_ = found.at;
            if (found.freeFormatLength != 0) freeFormatLength_ = found.freeFormatLength;
            inSync_ = true;
        }
        std::uint32_t word = 0;
        if (!wordAt(position_, word)) break;
        if (!fitsStream(word)) {
            inSync_ = false;  // junk, a tag, or a damaged header
            continue;
        }
        const std::uint32_t length = FrameHeader::frameLength(word, freeFormatLength_);
        const std::int64_t next = position_ + length;
        bool mayHoldDamage = false;
        const bool complete = length >= minimumLength(word) && next <= region_.end;
        std::uint32_t nextWord = 0;
        const bool followed =
            complete && (next + 4 > region_.end || (wordAt(next, nextWord) && fitsStream(nextWord)));
        if (!followed) {
            // Junk may follow a whole frame, or the next frame may begin
            // inside this one: then this one was cut short.
            Candidate found;
            const bool any = search(position_ + 1, found);
            if (any && (found.at < next || !complete)) {
                if (!fitsStream(found.word)) {
                    endOnOtherStream(found.at);
                    break;
                }
                ++framesLost_;
                position_ = found.at;
                continue;
            }
            if (!complete) break;
            haveSearched_ = true;
            searchFound_ = any;
            searched_ = found;
            // What is no frame may have begun inside this one: damage over
            // the next frame's header, a frame's worth of junk written over
            // this frame's end and the next one's start, look the same.
            mayHoldDamage = any && found.at > next;
        }
        std::uint32_t available = 0;
        const std::uint8_t* bytes = view(position_, length, available);
        if (available < length) break;
        const std::int64_t at = position_;
        position_ = next;
        inSync_ = followed;
        previousWord_ = word;
        if (lastEnd_ >= 0 && at != lastEnd_) gap_ = true;
        lastEnd_ = next;
        if (isTagFrame(bytes, length, at)) continue;
        frame.word = word;
        frame.offset = at;
        frame.bytes = bytes;
        frame.length = length;
        frame.freeFormatLength = FrameHeader::isFreeFormat(word) ? freeFormatLength_ : 0;
        frame.framesLost = framesLost_;
        frame.afterGap = gap_ || framesLost_ > 0;
        frame.mayHoldDamage = mayHoldDamage;
        framesLost_ = 0;
        gap_ = false;
        return true;
    }
    ended_ = true;
    if (end_ == End::NotYet) end_ = End::EndOfAudio;
    return false;
}

void FrameStream::endOnOtherStream(std::int64_t at) {
    end_ = End::OtherStream;
    nextStreamAt_ = at;
}

}  // namespace zenlith
