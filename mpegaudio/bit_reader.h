#pragma once

#include <array>
#include <cstdint>

namespace zenlith {

// Holds one frame body at a time and hands out its bits most significant
// first. The body comes from the frame stream, or from a test's bytes.
class BitReader {
public:
    // The largest frame body the stream hands out (see FrameHeader).
    static constexpr std::uint32_t kMaxBodyLength = 2880;
    static constexpr unsigned kWordCount = kMaxBodyLength / 4;

    BitReader() = default;
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    // Takes n bytes as the current body (at most kWordCount * 4; more are
    // cut off) and rewinds the cursor to its first bit.
    void setBody(const std::uint8_t* bytes, std::uint32_t n);

    // The next n bits (0 <= n <= 16). Past the end of the word buffer the
    // reader yields zero bits and stays there.
    std::uint32_t getBits(unsigned n) {
        if (wordCursor_ >= kWordCount) return 0;
        const unsigned s = bitIndex_ + n;
        const std::uint32_t word = words_[wordCursor_];
        if (s <= 32) {
            const std::uint32_t result =
                s == 0 ? 0 : static_cast<std::uint32_t>((word >> (32 - s)) & kMasks[n]);
            bitIndex_ = s;
            if (s == 32) {
                ++wordCursor_;
                bitIndex_ = 0;
            }
            return result;
        }
        // words_ has one spare zero word, so the last real word can borrow from it.
        const std::uint32_t joined = ((word & 0xFFFFu) << 16) | (words_[wordCursor_ + 1] >> 16);
        ++wordCursor_;
        bitIndex_ = s - 32;
        return (joined >> (48 - s)) & kMasks[n];
    }

    // The body's bytes as they came; the buffer holds kWordCount * 4 of
    // them, zero past byteCount.
    const std::uint8_t* bodyBytes() const { return bytes_.data(); }
    // The next n bits for 1 <= n <= 32 at once: the same bits as getBits
    // calls that add up to n.
    std::uint32_t getBitsLong(unsigned n) {
        if (wordCursor_ >= kWordCount) return 0;
        const std::uint64_t joined =
            (std::uint64_t{words_[wordCursor_]} << 32) | words_[wordCursor_ + 1];
        const auto result = static_cast<std::uint32_t>((joined << bitIndex_) >> (64 - n));
        const unsigned s = bitIndex_ + n;
        wordCursor_ += s >> 5;
        bitIndex_ = s & 31;
        return result;
    }
    std::uint32_t byteCount() const { return byteCount_; }
    // Position of the next unread bit from the start of the body.
    std::uint32_t bitPosition() const { return wordCursor_ * 32 + bitIndex_; }

private:
    static constexpr std::uint32_t kMasks[17] = {
        0x0,    0x1,    0x3,    0x7,    0xF,    0x1F,   0x3F,    0x7F,   0xFF,
        0x1FF,  0x3FF,  0x7FF,  0xFFF,  0x1FFF, 0x3FFF, 0x7FFF,  0xFFFF};

    std::array<std::uint32_t, kWordCount + 1> words_{};
    std::array<std::uint8_t, kWordCount * 4> bytes_{};
    std::uint32_t byteCount_ = 0;
    std::uint32_t wordCursor_ = 0;
    std::uint32_t bitIndex_ = 0;
};

}  // namespace zenlith
