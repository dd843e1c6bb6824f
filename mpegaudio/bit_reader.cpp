#include "mpegaudio/bit_reader.h"

#include <string>

namespace zenlith {

bool BitReader::openFile(const char* fileName) {
    wordCursor_ = 0;
    bitIndex_ = 0;
    if (file_.open(fileName)) return true;
    messages_.show(nullptr, std::string("Error opening file: ") + fileName, "Invalid handle",
                   MessageButtons::Ok, MessageIcon::None);
    return false;
}

bool BitReader::findHeader(std::uint32_t& headerWord, bool matchPrevious) {
    unsigned char b[4];
    for (;;) {
        if (file_.read(b, 4) != 4) return false;
        bool accepted;
        if (!matchPrevious) {
            accepted = b[0] == 0xFF && (b[1] & 0xF0) == 0xF0;
        } else {
            accepted = b[0] == 0xFF && (b[1] & 0xF8) == ((headerPattern_ >> 16) & 0xF8) &&
                       (b[2] & 0x0C) == ((headerPattern_ >> 8) & 0x0C) &&
                       ((b[3] & 0xC0) == 0xC0) == singleChannel_;
        }
        if (accepted) {
            headerWord = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                         (std::uint32_t{b[2]} << 8) | b[3];
            return true;
        }
        if (!file_.seekRelative(-3)) return false;
    }
}

bool BitReader::readFrameBody(std::uint32_t n) {
    if (n > kWordCount * 4) return false;
    auto* bytes = reinterpret_cast<unsigned char*>(words_.data());
    const std::int64_t got = file_.read(bytes, n);
    byteCount_ = n;
    wordCursor_ = 0;
    bitIndex_ = 0;
    if (got != static_cast<std::int64_t>(n)) return false;
    const std::uint32_t used = (n + 3) / 4;
    for (std::uint32_t i = 0; i < used; ++i) {
        const unsigned char* p = bytes + 4 * i;
        words_[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                    (std::uint32_t{p[2]} << 8) | p[3];
    }
    return true;
}

void BitReader::setHeaderPattern(std::uint32_t headerWord) {
    headerPattern_ = headerWord & 0xFFF80CC0u;
    singleChannel_ = ((headerWord >> 6) & 3) == 3;
}

}  // namespace zenlith
