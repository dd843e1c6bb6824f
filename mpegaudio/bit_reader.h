#pragma once

#include <array>
#include <cstdint>

#include "platform/input_file.h"
#include "platform/message_box.h"

namespace zenlith {

// Owns an open MPEG audio file and one frame body at a time, and hands out
// the body's bits most significant first.
class BitReader {
public:
    static constexpr unsigned kWordCount = 433;  // the largest MPEG-1 frame body fits

    explicit BitReader(MessageBoxService& messages) : messages_(messages) {}
    BitReader(const BitReader&) = delete;
    BitReader& operator=(const BitReader&) = delete;

    // Opens the file; on failure shows "Error opening file: " + name and every
    // later read fails. Returns whether the file is open.
    bool openFile(const char* fileName);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }

    // Scans byte by byte for the next header; see the frame search rules.
    bool findHeader(std::uint32_t& headerWord, bool matchPrevious);
    // Moves the file position by offset bytes (the search steps back with it).
    bool seekRelative(std::int64_t offset) { return file_.seekRelative(offset); }
    bool readFrameBody(std::uint32_t n);
    void setHeaderPattern(std::uint32_t headerWord);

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

    // Copies count bytes of the body from byte offset first on, without
    // moving the cursor; bytes beyond the buffer read as zero.
    void copyBytes(std::uint32_t first, std::uint32_t count, std::uint8_t* out) const {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t at = first + i;
            out[i] = at < kWordCount * 4
                         ? static_cast<std::uint8_t>(words_[at >> 2] >> (24 - 8 * (at & 3)))
                         : 0;
        }
    }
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
    bool singleChannel() const { return singleChannel_; }
    std::uint32_t headerPattern() const { return headerPattern_; }
    // Position of the next unread bit from the start of the body.
    std::uint32_t bitPosition() const { return wordCursor_ * 32 + bitIndex_; }

private:
    static constexpr std::uint32_t kMasks[17] = {
        0x0,    0x1,    0x3,    0x7,    0xF,    0x1F,   0x3F,    0x7F,   0xFF,
        0x1FF,  0x3FF,  0x7FF,  0xFFF,  0x1FFF, 0x3FFF, 0x7FFF,  0xFFFF};

    MessageBoxService& messages_;
    InputFile file_;
    std::array<std::uint32_t, kWordCount + 1> words_{};
    std::uint32_t byteCount_ = 0;
    std::uint32_t wordCursor_ = 0;
    std::uint32_t bitIndex_ = 0;
    std::uint32_t headerPattern_ = 0;
    bool singleChannel_ = false;
};

}  // namespace zenlith
