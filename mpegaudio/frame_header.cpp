#include "mpegaudio/frame_header.h"

#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

// Rows go by versionId, columns by sampleRateIndex; MPEG 2.5 halves the first row, so 22050
// becomes 11025.
constexpr unsigned kSampleRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};

// Layer II half-sample-rate frames follow their own standard: 30 subbands and
// a frame of 144 * bitrate / rate bytes (they carry 1152 samples); the
// quarter rates of MPEG-2.5 follow them.
bool isHalfRateLayer2(std::int32_t layer, std::uint32_t versionId) {
    return layer == 2 && versionId == 0;
}

}  // namespace

bool FrameHeader::isValid(std::uint32_t word) {
    if ((word & 0xFFE00000u) != 0xFFE00000u) return false;
    const std::uint32_t version = (word >> 19) & 3;
    const std::uint32_t layerBits = (word >> 17) & 3;
    const std::uint32_t index = (word >> 12) & 15;
    if (version == 1 || layerBits == 0 || index == 15) return false;
    if (((word >> 10) & 3) == 3) return false;
    return true;
}

std::uint32_t FrameHeader::frameLength(std::uint32_t word, std::uint32_t freeFormatLength) {
    FrameHeader header;
    header.decode(word);
    header.freeFormatLength = freeFormatLength;
    header.computeFrameLength();
    // An unknown free-format length leaves bodyLength at -4, which is reported as 0.
    return header.bodyLength < 0 ? 0 : static_cast<std::uint32_t>(header.bodyLength) + 4;
}

unsigned FrameHeader::sampleRate() const {
    return kSampleRates[versionId & 1][sampleRateIndex % 3] >> (mpeg25 ? 1 : 0);
}

unsigned FrameHeader::bitrate() const {
    if (layer < 1 || layer > 3) return 0;
    return tables::kBitrates[versionId & 1][layer - 1][bitrateIndex & 15] * 1000u;
}

unsigned FrameHeader::samplesPerFrame() const {
    if (layer == 1) return 384;
    if (layer == 3 && versionId == 0) return 576;
    return 1152;
}

void FrameHeader::decode(std::uint32_t headerWord) {
    word = headerWord;
    versionId = (word >> 19) & 1;
    mpeg25 = ((word >> 19) & 3) == 0;
    sampleRateIndex = (word >> 10) & 3;
    noChecksum = (word >> 16) & 1;
    padding = (word >> 9) & 1;
    // The layer code runs backwards: 3 is Layer I, 1 is Layer III, and the reserved 0 gives layer
    // 0.
    layer = static_cast<std::int32_t>((4 - ((word >> 17) & 3)) % 4);
    bitrateIndex = (word >> 12) & 15;
    mode = (word >> 6) & 3;
    modeExtension = (word >> 4) & 3;
    copyProtected = ((word >> 3) & 1) != 0;
    homeBit = ((word >> 2) & 1) != 0;
    intensityBound = mode == 1 ? 4 * modeExtension + 4 : 0;

    if (layer == 1) {
        subbandCount = 32;
    } else if (isHalfRateLayer2(layer, versionId)) {
        subbandCount = tables::kLayer2Allocation[4].sblimit;
    } else {
        // Free format (index 0) counts as a high bit rate per channel.
        std::int32_t b = static_cast<std::int32_t>(bitrateIndex);
        // With two channels the index moves to that of half the rate: 6 becomes 2, while 4 would
        // land on 0, free format, and is set to 1.
        if (mode != 3) b = b == 4 ? 1 : b - 4;
        if (b == 1 || b == 2) {
            subbandCount = sampleRateIndex == 2 ? 12 : 8;
        } else if (sampleRateIndex == 1 || (b >= 3 && b <= 5)) {
            subbandCount = 27;
        } else {
            subbandCount = 30;
        }
    }
    // A bound of 16 with only 8 subbands becomes 8.
    if (intensityBound > subbandCount) intensityBound = subbandCount;
}

void FrameHeader::computeFrameLength() {
    const std::int64_t rate = sampleRate();
    const std::int64_t bits = bitrate();
    std::int64_t length;
    if (bitrateIndex == 0) {
        length = freeFormatLength == 0 ? 0 : freeFormatLength + (layer == 1 ? 4 : 1) * padding;
    } else if (layer == 1) {
        length = (12 * bits / rate + padding) * 4;
    } else {
        // 128 kbit/s at 44100 Hz gives 417 bytes, or 418 padded. Layer III at the low rates
        // carries half the samples, hence half the length.
        length = 144 * bits / rate;
        if (versionId == 0 && !isHalfRateLayer2(layer, versionId)) length /= 2;
        length += padding;
    }
    bodyLength = static_cast<std::int32_t>(length - 4);
    if (layer == 3) {
        const std::int32_t sideInfo = versionId == 1 ? (mode == 3 ? 17 : 32) : (mode == 3 ? 9 : 17);
        // What remains after side information and checksum: an unpadded 417-byte MPEG-1 stereo
        // frame without checksum has 413 - 32 = 381 bytes.
        mainDataLength = bodyLength - sideInfo - (noChecksum == 0 ? 2 : 0);
        if (mainDataLength < 0) mainDataLength = 0;
    } else {
        mainDataLength = 0;
    }
}

FrameCrc* FrameHeader::startChecksum(BitReader& reader) {
    if (noChecksum != 0) return nullptr;
    storedChecksum = static_cast<std::uint16_t>(reader.getBits(16));
    if (!checksum_) checksum_.emplace();
    checksum_->reset();
    // Only the low 16 bits of the header enter the checksum; sync, version, layer and the
    // protection bit stay out.
    checksum_->update(word, 16);
    return &*checksum_;
}

}  // namespace zenlith
