#include "mpegaudio/vbr_tag.h"

#include <cstring>

namespace zenlith {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// The Xing tag's optional fields, by flag bit: frames, bytes, table of
// contents, quality.
constexpr std::uint32_t kXingFieldLengths[4] = {4, 4, 100, 4};
// The LAME extension: a 9-byte encoder version, then fields up to the
// 12-bit delay and 12-bit padding at offset 21.
constexpr std::uint32_t kLameDelayOffset = 21;
constexpr std::uint32_t kLameTagLength = 36;
// VBRI sits 32 bytes after the header whatever the mode.
constexpr std::uint32_t kVbriOffset = 4 + 32;
constexpr std::uint32_t kVbriFramesOffset = 14;

bool isLameVersion(const std::uint8_t* p) {
    // LAME itself, and the libavcodec/libavformat writers of the same layout.
    return std::memcmp(p, "LAME", 4) == 0 || std::memcmp(p, "Lavc", 4) == 0 ||
           std::memcmp(p, "Lavf", 4) == 0 || std::memcmp(p, "L3.99", 5) == 0;
}

bool allZero(const std::uint8_t* bytes, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t i = from; i < to; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

}  // namespace

bool readVbrTag(const std::uint8_t* frame, std::uint32_t length, bool requireSilentSideInfo,
                VbrTag& tag) {
    if (length < 4) return false;
    const std::uint32_t word = bigEndian32(frame);
    const bool mpeg1 = ((word >> 19) & 1) != 0;
    const bool mono = ((word >> 6) & 3) == 3;
    const std::uint32_t checksumBytes = ((word >> 16) & 1) == 0 ? 2 : 0;
    const std::uint32_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);

    // Where the side information of an audio frame would end. LAME writes the
    // tag there as if the frame had no checksum, even when it has one; a
    // writer that counts the checksum puts it two bytes further on.
    const std::uint32_t places[2] = {4 + sideInfo, 4 + checksumBytes + sideInfo};
    for (const std::uint32_t xing : places) {
        if (xing + 8 > length ||
            (std::memcmp(frame + xing, "Xing", 4) != 0 && std::memcmp(frame + xing, "Info", 4) != 0)) {
            continue;
        }
        if (requireSilentSideInfo && !allZero(frame, 4 + checksumBytes, xing)) continue;
        tag = VbrTag{};
        const std::uint32_t flags = bigEndian32(frame + xing + 4);
        std::uint32_t at = xing + 8;
        for (unsigned field = 0; field < 4; ++field) {
            if ((flags & (1u << field)) == 0) continue;
            if (field == 0 && at + 4 <= length) tag.frames = bigEndian32(frame + at);
            at += kXingFieldLengths[field];
        }
        if (at + kLameTagLength <= length && isLameVersion(frame + at)) {
            const std::uint8_t* d = frame + at + kLameDelayOffset;
            tag.hasEncoderDelay = true;
            tag.encoderDelay = (std::uint32_t{d[0]} << 4) | (d[1] >> 4);
            tag.encoderPadding = ((std::uint32_t{d[1]} & 15) << 8) | d[2];
        }
        return true;
    }
    const std::uint32_t sideInfoEnd = 4 + checksumBytes + sideInfo;
    if (requireSilentSideInfo && (sideInfoEnd > length || !allZero(frame, 4 + checksumBytes, sideInfoEnd))) {
        return false;
    }
    if (kVbriOffset + kVbriFramesOffset + 4 <= length &&
        std::memcmp(frame + kVbriOffset, "VBRI", 4) == 0) {
        tag = VbrTag{};
        tag.frames = bigEndian32(frame + kVbriOffset + kVbriFramesOffset);
        return true;
    }
    return false;
}

}  // namespace zenlith
