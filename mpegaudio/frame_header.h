#pragma once

#include <cstdint>
#include <optional>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_crc.h"

namespace zenlith {

// The decoded header of the current frame of one stream; decode updates it
// in place for every frame.
class FrameHeader {
public:
    // The largest frame the decoder takes, header included: a free-format
    // frame of 640 kbit/s at 32 kHz with its padding byte (2881), rounded up. The
    // largest frame of a listed bit rate (Layer II, 384 kbit/s, 32 kHz) has 1729.
    static constexpr std::uint32_t kMaxFrameLength = BitReader::kMaxBodyLength + 4;

    // Whether a header word can start a frame at all: the sync bits, and no
    // reserved or forbidden field that decoding depends on (version 01,
    // layer 00, bit rate 15, sampling rate 11). Every layer may be MPEG-2.5
    // and free format (bit rate 0).
    static bool isValid(std::uint32_t word);
    static bool isFreeFormat(std::uint32_t word) { return ((word >> 12) & 15) == 0; }
    // Frame length in bytes, header included; a free-format frame takes the
    // stream's unpadded length.
    static std::uint32_t frameLength(std::uint32_t word, std::uint32_t freeFormatLength);
    // Whether two headers belong to one stream: the same version and
    // sampling rate. Layers and the channel modes, single channel included,
    // may change from frame to frame.
    static bool sameFormat(std::uint32_t a, std::uint32_t b) {
        constexpr std::uint32_t kFormatBits = 0xFFF80C00u;
        return ((a ^ b) & kFormatBits) == 0;
    }

    // Sets every field from the header word of the current frame.
    void decode(std::uint32_t headerWord);
    void computeFrameLength();
    // With the frame's body in the reader: takes the stored checksum and
    // starts the frame checksum with the header's last 16 bits. The checksum
    // object when the frame carries one, else null.
    FrameCrc* startChecksum(BitReader& reader);

    // Samples per channel in a frame of this header's layer and version.
    unsigned samplesPerFrame() const;
    unsigned sampleRate() const;
    unsigned bitrate() const;
    bool isSingleChannel() const { return mode == 3; }

    std::uint32_t word = 0;
    std::int32_t layer = 0;
    std::uint32_t noChecksum = 0;
    std::uint32_t bitrateIndex = 0;
    std::uint32_t padding = 0;
    std::uint32_t modeExtension = 0;
    std::uint32_t versionId = 0;  // 1 MPEG-1, 0 MPEG-2 and MPEG-2.5
    bool mpeg25 = false;          // the quarter sampling rates (version bits 00)
    std::uint32_t mode = 0;
    std::uint32_t sampleRateIndex = 0;
    std::uint32_t subbandCount = 0;
    std::uint32_t intensityBound = 0;
    bool copyProtected = false;
    bool homeBit = false;
    std::uint16_t storedChecksum = 0;
    // Free format: the stream's frame length without padding, header included.
    std::uint32_t freeFormatLength = 0;
    std::int32_t bodyLength = 0;
    std::int32_t mainDataLength = 0;

private:
    std::optional<FrameCrc> checksum_;
};

}  // namespace zenlith
