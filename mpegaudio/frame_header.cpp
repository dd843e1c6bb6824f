#include "mpegaudio/frame_header.h"

#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

constexpr unsigned kSampleRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};

// Layer II half-sample-rate frames follow their own standard: 30 subbands and
// a frame of 144 * bitrate / rate bytes (they carry 1152 samples).
bool isHalfRateLayer2(std::int32_t layer, std::uint32_t versionId) {
    return layer == 2 && versionId == 0;
}

}  // namespace

unsigned FrameHeader::sampleRate() const { return kSampleRates[versionId & 1][sampleRateIndex % 3]; }

unsigned FrameHeader::bitrate() const {
    if (layer < 1 || layer > 3) return 0;
    return tables::kBitrates[versionId & 1][layer - 1][bitrateIndex & 15] * 1000u;
}

unsigned FrameHeader::samplesPerFrame() const {
    if (layer == 1) return 384;
    if (layer == 3 && versionId == 0) return 576;
    return 1152;
}

bool FrameHeader::isUnreadable(std::uint32_t word) const {
    const std::uint32_t layerBits = (word >> 17) & 3;
    if (layerBits == 0) return true;
    const std::uint32_t index = (word >> 12) & 15;
    const bool isLayer1 = layerBits == 3;
    const bool padded = ((word >> 9) & 1) != 0;
    return isLayer1 && padded && (index == 0 || index == 15);
}

void FrameHeader::decodeFields(std::uint32_t word) {
    noChecksum = (word >> 16) & 1;
    padding = (word >> 9) & 1;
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
        std::int32_t b = static_cast<std::int32_t>(bitrateIndex);
        if (mode != 3) b = b == 4 ? 1 : b - 4;
        if (b == 1 || b == 2) {
            subbandCount = sampleRateIndex == 2 ? 12 : 8;
        } else if (sampleRateIndex == 1 || (b >= 3 && b <= 5)) {
            subbandCount = 27;
        } else {
            subbandCount = 30;
        }
    }
    if (intensityBound > subbandCount) intensityBound = subbandCount;
}

void FrameHeader::computeFrameLength() {
    const std::int64_t rate = sampleRate();
    const std::int64_t bits = bitrate();
    std::int64_t length;
    if (layer == 1) {
        length = (12 * bits / rate + padding) * 4;
    } else {
        length = 144 * bits / rate;
        if (versionId == 0 && !isHalfRateLayer2(layer, versionId)) length /= 2;
        length += padding;
    }
    bodyLength = static_cast<std::int32_t>(length - 4);
    if (layer == 3) {
        const std::int32_t sideInfo = versionId == 1 ? (mode == 3 ? 17 : 32) : (mode == 3 ? 9 : 17);
        mainDataLength = bodyLength - sideInfo - (noChecksum == 0 ? 2 : 0);
        if (mainDataLength < 0) mainDataLength = 0;
    } else {
        mainDataLength = 0;
    }
}

bool FrameHeader::readFrame(BitReader& reader, FrameCrc*& checksum) {
    checksum = nullptr;
    std::uint32_t word = 0;
    for (;;) {
        if (!reader.findHeader(word, headerSeen)) return false;
        if (!isUnreadable(word)) break;
        // Step past this false header: the search resumes one byte further on.
        if (!reader.seekRelative(-3)) return false;
    }
    if (!headerSeen) {
        const std::uint32_t rateIndex = (word >> 10) & 3;
        if (rateIndex == 3) {
            messages_.show(nullptr, "Unknown sample frequency in header", "Stream not supported",
                           MessageButtons::Ok, MessageIcon::Stop);
            return false;
        }
        versionId = (word >> 19) & 1;
        sampleRateIndex = rateIndex;
        reader.setHeaderPattern(word);
        headerSeen = true;
    }
    decodeFields(word);
    computeFrameLength();
    if (bodyLength < 0 || !reader.readFrameBody(static_cast<std::uint32_t>(bodyLength))) {
        return false;
    }
    if (noChecksum == 0) {
        storedChecksum = static_cast<std::uint16_t>(reader.getBits(16));
        if (!checksum_) checksum_.emplace();
        checksum_->reset();
        checksum_->update(word, 16);
        checksum = &*checksum_;
    }
    return true;
}

}  // namespace zenlith
