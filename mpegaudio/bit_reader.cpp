/*
 * Loads a frame body into the reader twice, as raw bytes and as big-endian 32-bit words, so that
 * the bit getters can shift whole words.
 */
#include "mpegaudio/bit_reader.h"

#include <cstring>

namespace zenlith {

void BitReader::setBody(const std::uint8_t* bytes, std::uint32_t n) {
    const std::uint32_t kept = n < bytes_.size() ? n : static_cast<std::uint32_t>(bytes_.size());
    // What an earlier, longer body left behind reads as zero.
    if (kept < byteCount_) std::memset(bytes_.data() + kept, 0, byteCount_ - kept);
    std::memcpy(bytes_.data(), bytes, kept);
    // Taken before byteCount_ changes, to clear words only the old body used: going from 10 bytes
    // to 5, oldWords is 3 and used is 2, so word 2 becomes zero.
    const std::uint32_t oldWords = (byteCount_ + 3) / 4;
    byteCount_ = kept;
    wordCursor_ = 0;
    bitIndex_ = 0;
    const std::uint32_t used = (kept + 3) / 4;
    for (std::uint32_t i = 0; i < used; ++i) {
        const std::uint8_t* p = bytes_.data() + 4 * i;
        words_[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                    (std::uint32_t{p[2]} << 8) | p[3];
    }
    for (std::uint32_t i = used; i < oldWords; ++i) words_[i] = 0;
}

}  // namespace zenlith
