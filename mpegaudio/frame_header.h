#pragma once

#include <cstdint>
#include <optional>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_crc.h"
#include "platform/message_box.h"

namespace zenlith {

// The decoded header of the current frame of one file; readFrame updates it in
// place and reads the frame's body into the BitReader.
class FrameHeader {
public:
    explicit FrameHeader(MessageBoxService& messages) : messages_(messages) {}
    FrameHeader(const FrameHeader&) = delete;
    FrameHeader& operator=(const FrameHeader&) = delete;

    // Finds and decodes the next header, reads the body and starts the
    // checksum. checksum receives the checksum object when the frame carries
    // one, else null. False at end of file or on any failure.
    bool readFrame(BitReader& reader, FrameCrc*& checksum);
    void computeFrameLength();

    // Samples per channel in a frame of this header's layer and version.
    unsigned samplesPerFrame() const;
    unsigned sampleRate() const;
    unsigned bitrate() const;
    bool isSingleChannel() const { return mode == 3; }

    std::int32_t layer = 0;
    std::uint32_t noChecksum = 0;
    std::uint32_t bitrateIndex = 0;
    std::uint32_t padding = 0;
    std::uint32_t modeExtension = 0;
    std::uint32_t versionId = 0;
    std::uint32_t mode = 0;
    std::uint32_t sampleRateIndex = 0;
    std::uint32_t subbandCount = 0;
    std::uint32_t intensityBound = 0;
    bool copyProtected = false;
    bool homeBit = false;
    bool headerSeen = false;
    std::uint16_t storedChecksum = 0;
    std::int32_t bodyLength = 0;
    std::int32_t mainDataLength = 0;

private:
    void decodeFields(std::uint32_t word);
    // Frames that no decoder can read (reserved layer, Layer I padding without
    // a bit rate) are passed over like a failed sync.
    bool isUnreadable(std::uint32_t word) const;

    MessageBoxService& messages_;
    std::optional<FrameCrc> checksum_;
};

}  // namespace zenlith
