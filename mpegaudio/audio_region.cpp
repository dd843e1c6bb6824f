#include "mpegaudio/audio_region.h"

#include <cstring>

namespace zenlith {

namespace {

constexpr std::int64_t kId3v2HeaderLength = 10;
constexpr std::int64_t kId3v1Length = 128;
constexpr std::int64_t kApeFooterLength = 32;
// "LYRICSBEGIN" ... six digits of size, "LYRICS200".
constexpr std::int64_t kLyrics3v2TrailerLength = 15;

bool readExactly(ByteSource& source, std::int64_t offset, std::uint8_t* buffer, std::size_t size) {
    return offset >= 0 && source.readAt(offset, buffer, size) == static_cast<std::int64_t>(size);
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// The bytes a whole ID3v2 tag takes, from its 10-byte header ("ID3" or,
// for a footer, "3DI"); 0 when the bytes are no such header.
std::int64_t id3v2Length(const std::uint8_t* p, const char* magic) {
    if (std::memcmp(p, magic, 3) != 0 || p[3] == 0xFF || p[4] == 0xFF) return 0;
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (p[i] & 0x80) return 0;
        size = (size << 7) | p[i];
    }
    // Version 2.4 may end with a copy of the header as a footer.
    const bool footer = p[3] == 4 && (p[5] & 0x10) != 0;
    return kId3v2HeaderLength + size + (footer ? kId3v2HeaderLength : 0);
}

// The start of a tag that ends at end, or -1 when none ends there; the
// region learns where a tag that names the track lies.
std::int64_t trailingTagStart(ByteSource& source, std::int64_t start, std::int64_t end,
                              AudioRegion& region) {
    std::uint8_t tail[kApeFooterLength];
    const std::int64_t available = end - start;

    if (available >= kId3v1Length && readExactly(source, end - kId3v1Length, tail, 3) &&
        std::memcmp(tail, "TAG", 3) == 0) {
        if (region.id3v1 < 0) region.id3v1 = end - kId3v1Length;
        return end - kId3v1Length;
    }
    if (available >= kApeFooterLength &&
        readExactly(source, end - kApeFooterLength, tail, kApeFooterLength) &&
        std::memcmp(tail, "APETAGEX", 8) == 0) {
        // The size counts the items and the footer; a header, when flagged, comes before.
        const std::int64_t size = littleEndian32(tail + 12);
        const bool hasHeader = (littleEndian32(tail + 20) & 0x80000000u) != 0;
        const std::int64_t tagStart = end - size - (hasHeader ? kApeFooterLength : 0);
        if (size >= kApeFooterLength && tagStart >= start) {
            if (region.apeFooter < 0) region.apeFooter = end - kApeFooterLength;
            return tagStart;
        }
    }
    if (available >= kLyrics3v2TrailerLength &&
        readExactly(source, end - kLyrics3v2TrailerLength, tail, kLyrics3v2TrailerLength) &&
        std::memcmp(tail + 6, "LYRICS200", 9) == 0) {
        std::int64_t size = 0;
        bool digits = true;
        for (int i = 0; i < 6; ++i) {
            digits = digits && tail[i] >= '0' && tail[i] <= '9';
            size = size * 10 + (tail[i] - '0');
        }
        const std::int64_t tagStart = end - kLyrics3v2TrailerLength - size;
        std::uint8_t begin[11];
        if (digits && tagStart >= start && readExactly(source, tagStart, begin, 11) &&
            std::memcmp(begin, "LYRICSBEGIN", 11) == 0) {
            return tagStart;
        }
    }
    if (available >= 2 * kId3v2HeaderLength &&
        readExactly(source, end - kId3v2HeaderLength, tail, kId3v2HeaderLength)) {
        const std::int64_t length = id3v2Length(tail, "3DI");
        const std::int64_t tagStart = end - length;
        std::uint8_t header[kId3v2HeaderLength];
        if (length > 0 && tagStart >= start &&
            readExactly(source, tagStart, header, kId3v2HeaderLength) &&
            id3v2Length(header, "ID3") == length) {
            if (region.appendedId3v2 < 0) region.appendedId3v2 = tagStart;
            return tagStart;
        }
    }
    return -1;
}

}  // namespace

AudioRegion findAudioRegion(ByteSource& source) {
    AudioRegion region;
    region.end = source.size() > 0 ? source.size() : 0;
    std::uint8_t header[kId3v2HeaderLength];
    while (region.end - region.start >= kId3v2HeaderLength &&
           readExactly(source, region.start, header, kId3v2HeaderLength)) {
        const std::int64_t length = id3v2Length(header, "ID3");
        if (length == 0) break;
        if (region.id3v2 < 0) region.id3v2 = region.start;
        if (length > region.end - region.start) {
            region.start += kId3v2HeaderLength;
            break;
        }
        region.start += length;
    }
    // Each tag found moves the end back; a bounded number of rounds, since
    // a crafted file could nest them without end.
    for (int round = 0; round < 16; ++round) {
        const std::int64_t tagStart = trailingTagStart(source, region.start, region.end, region);
        if (tagStart < 0) break;
        region.end = tagStart;
    }
    return region;
}

}  // namespace zenlith
