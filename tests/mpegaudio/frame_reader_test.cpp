// Header decoding, frame lengths, bit extraction, the frame checksum, the
// file source and the messages for files that do not play.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/file_byte_source.h"
#include "mpegaudio/file_decoder.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/stream_messages.h"
#include "tests/mpegaudio/stream_builder.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

using testing::BitWriter;
using testing::HeaderFields;

FrameHeader decoded(const HeaderFields& fields) {
    FrameHeader header;
    header.decode(fields.word());
    header.freeFormatLength = fields.freeFormatLength;
    header.computeFrameLength();
    return header;
}

HeaderFields mpeg25(unsigned bitrateIndex, unsigned rateIndex, unsigned mode) {
    HeaderFields h{0, 1, 1, bitrateIndex, rateIndex, 0, mode, 0};
    h.mpeg25 = true;
    return h;
}

HeaderFields freeFormat(unsigned layerBits, unsigned length, unsigned padding) {
    HeaderFields h{1, layerBits, 1, 0, 1, padding, 0, 0};
    h.freeFormatLength = length;
    return h;
}

struct LengthCase {
    const char* what;
    HeaderFields fields;
    std::int32_t bodyLength;
    std::int32_t mainDataLength;
    std::uint32_t subbandCount;
    unsigned sampleRate;
};

TEST(FrameHeader, FrameLengthsAndSubbands) {
    const LengthCase cases[] = {
        {"Layer III 128 kbit/s 44.1 kHz", {1, 1, 1, 9, 0, 0, 0, 0}, 413, 381, 27, 44100},
        {"same, padded", {1, 1, 1, 9, 0, 1, 0, 0}, 414, 382, 27, 44100},
        {"same with checksum", {1, 1, 0, 9, 0, 0, 0, 0}, 413, 379, 27, 44100},
        {"Layer III mono", {1, 1, 1, 9, 0, 0, 3, 0}, 413, 396, 30, 44100},
        {"Layer I 448 kbit/s 32 kHz", {1, 3, 1, 14, 2, 0, 0, 0}, 668, 0, 32, 32000},
        {"Layer I padded", {1, 3, 1, 14, 2, 1, 0, 0}, 672, 0, 32, 32000},
        {"half rate Layer III 64 kbit/s 22.05 kHz", {0, 1, 1, 8, 0, 0, 0, 0}, 204, 187, 27, 22050},
        {"half rate, padded", {0, 1, 1, 8, 0, 1, 0, 0}, 205, 188, 27, 22050},
        {"Layer II 192 kbit/s stereo 48 kHz", {1, 2, 1, 10, 1, 0, 0, 0}, 572, 0, 27, 48000},
        {"Layer II 192 kbit/s stereo 44.1 kHz", {1, 2, 1, 10, 0, 0, 0, 0}, 622, 0, 30, 44100},
        {"Layer II 64 kbit/s stereo 44.1 kHz", {1, 2, 1, 4, 0, 0, 0, 0}, 204, 0, 8, 44100},
        {"Layer II 64 kbit/s stereo 32 kHz", {1, 2, 1, 4, 2, 0, 0, 0}, 284, 0, 12, 32000},
        {"Layer II 384 kbit/s 32 kHz padded", {1, 2, 1, 14, 2, 1, 0, 0}, 1725, 0, 30, 32000},
        {"Layer II half rate follows its own standard", {0, 2, 1, 8, 0, 0, 0, 0}, 413, 0, 30, 22050},
        {"MPEG-2.5 Layer III 32 kbit/s 8 kHz", mpeg25(4, 2, 0), 284, 267, 12, 8000},
        {"MPEG-2.5 64 kbit/s 11.025 kHz mono", mpeg25(8, 0, 3), 413, 404, 30, 11025},
        {"MPEG-2.5 64 kbit/s 12 kHz", mpeg25(8, 1, 0), 380, 363, 27, 12000},
        {"free format Layer III", freeFormat(1, 1200, 0), 1196, 1164, 27, 48000},
        {"free format Layer III, padded", freeFormat(1, 1200, 1), 1197, 1165, 27, 48000},
        {"free format Layer II", freeFormat(2, 1500, 1), 1497, 0, 27, 48000},
        {"free format Layer I, padded by a slot", freeFormat(3, 1500, 1), 1500, 0, 32, 48000},
        {"MPEG-2.5 Layer I 96 kbit/s 8 kHz", {0, 3, 1, 6, 2, 0, 0, 0, 0, true}, 572, 0, 32, 8000},
        {"MPEG-2.5 Layer II 32 kbit/s 11.025 kHz", {0, 2, 1, 4, 0, 1, 0, 0, 0, true}, 414, 0, 30, 11025},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameHeader header = decoded(c.fields);
        EXPECT_EQ(header.bodyLength, c.bodyLength);
        EXPECT_EQ(header.mainDataLength, c.mainDataLength);
        EXPECT_EQ(header.subbandCount, c.subbandCount);
        EXPECT_EQ(header.sampleRate(), c.sampleRate);
        EXPECT_EQ(FrameHeader::frameLength(c.fields.word(), c.fields.freeFormatLength),
                  static_cast<std::uint32_t>(c.bodyLength + 4));
    }
}

TEST(FrameHeader, IntensityBoundFollowsModeExtension) {
    for (unsigned extension = 0; extension < 4; ++extension) {
        const HeaderFields joint{1, 2, 1, 4, 0, 0, 1, extension};  // 8 subbands
        EXPECT_EQ(decoded(joint).intensityBound, std::min(4 * extension + 4, 8u));
    }
}

TEST(FrameHeader, ReservedAndForbiddenFieldsMakeNoFrame) {
    const HeaderFields good;
    const struct {
        const char* what;
        std::uint32_t word;
        bool valid;
    } cases[] = {
        {"Layer III", good.word(), true},
        {"reserved version 01", good.word() & ~0x00100000u, false},
        {"reserved layer", good.word() & ~0x00060000u, false},
        {"bit rate 15", good.word() | 0x0000F000u, false},
        {"sampling rate 11", good.word() | 0x00000C00u, false},
        {"eleven sync bits only", good.word() & ~0x00200000u, false},
        {"MPEG-2.5 Layer III", mpeg25(8, 0, 0).word(), true},
        {"MPEG-2.5 Layer II", (mpeg25(8, 0, 0).word() & ~0x00060000u) | 0x00040000u, true},
        {"MPEG-2.5 Layer I", mpeg25(8, 0, 0).word() | 0x00060000u, true},
        {"free format Layer II", freeFormat(2, 1000, 0).word(), true},
        {"free format Layer I", freeFormat(3, 1000, 0).word(), true},
        {"reserved emphasis: decodable", good.word() | 2u, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameHeader::isValid(c.word), c.valid) << c.what;
    }
}

TEST(FrameHeader, ChecksumStartsAfreshInEveryFrame) {
    const HeaderFields h{1, 2, 0, 9, 0, 0, 0, 0};
    FrameHeader header;
    BitReader reader;
    const std::uint8_t body[8] = {0x12, 0x34};
    header.decode(h.word());
    reader.setBody(body, sizeof body);
    FrameCrc* checksum = header.startChecksum(reader);
    ASSERT_NE(checksum, nullptr);
    EXPECT_EQ(header.storedChecksum, 0x1234);
    const std::uint16_t first = checksum->value();
    checksum->update(0x1234, 16);
    reader.setBody(body, sizeof body);
    checksum = header.startChecksum(reader);
    ASSERT_NE(checksum, nullptr);
    EXPECT_EQ(checksum->value(), first);

    header.decode(HeaderFields{}.word());  // protection bit set: no checksum
    EXPECT_EQ(header.startChecksum(reader), nullptr);
}

TEST(FrameCrc, MatchesTheStandardChecksum) {
    // The CRC-16 with generator 0x8005 and start value 0xFFFF, unreflected,
    // has the check value 0xAEE7 for the text "123456789".
    FrameCrc crc;
    for (char c : std::string("123456789")) crc.update(static_cast<unsigned char>(c), 8);
    EXPECT_EQ(crc.value(), 0xAEE7);
    FrameCrc bits;
    for (char c : std::string("123456789")) {
        for (int i = 7; i >= 0; --i) bits.update((static_cast<unsigned char>(c) >> i) & 1u, 1);
    }
    EXPECT_EQ(bits.value(), 0xAEE7);
}

TEST(BitReader, HandsOutBitsAcrossWords) {
    BitWriter body;
    body.put(0xA, 4);
    body.put(0x1FFFF >> 1, 16);
    body.put(0x5, 3);
    body.put(0x2AAA, 14);
    body.put(0x7, 3);
    BitReader reader;
    reader.setBody(body.bytes.data(), static_cast<std::uint32_t>(body.bytes.size()));
    EXPECT_EQ(reader.getBits(4), 0xAu);
    EXPECT_EQ(reader.getBits(16), 0xFFFFu);
    EXPECT_EQ(reader.getBits(3), 0x5u);
    EXPECT_EQ(reader.getBits(14), 0x2AAAu);  // crosses from word 0 into word 1
    EXPECT_EQ(reader.getBits(3), 0x7u);
    EXPECT_EQ(reader.getBits(0), 0u);
    EXPECT_EQ(reader.bitPosition(), 40u);
}

TEST(BitReader, StopsAtTheEndOfItsBuffer) {
    const std::vector<unsigned char> ones(BitReader::kMaxBodyLength + 100, 0xFF);
    BitReader reader;
    reader.setBody(ones.data(), static_cast<std::uint32_t>(ones.size()));
    EXPECT_EQ(reader.byteCount(), BitReader::kMaxBodyLength);
    for (unsigned i = 0; i < BitReader::kMaxBodyLength * 8 / 16; ++i) ASSERT_EQ(reader.getBits(16), 0xFFFFu);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reader.getBits(13), 0u);
}

TEST(BitReader, AShorterBodyLeavesNothingOfTheLongerOne) {
    const std::vector<unsigned char> ones(600, 0xFF);
    const std::uint8_t shorter[3] = {0x80, 0x00, 0x01};
    BitReader reader;
    reader.setBody(ones.data(), 600);
    reader.setBody(shorter, 3);
    EXPECT_EQ(reader.getBits(16), 0x8000u);
    EXPECT_EQ(reader.getBits(8), 0x01u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(reader.getBits(16), 0u);
    EXPECT_EQ(reader.bodyBytes()[2], 0x01);
    EXPECT_EQ(reader.bodyBytes()[3], 0x00);
}

TEST(FileByteSource, OnlyRegularFilesOpen) {
    // Missing files, folders, and devices or pipes that could stream without
    // end (or block the opening: no one writes to the FIFO) all fail to open,
    // each for its reason.
    testing::TempDir dir;
    const std::string fifo = (dir.path() / "pipe.mp3").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string song = dir.write("song.mp3", std::vector<unsigned char>(10, 0));
    const struct {
        std::string path;
        os::OpenFailure failure;
        StreamError error;
    } cases[] = {
        {"/nonexistent/song.mp3", os::OpenFailure::Missing, StreamError::NoSuchFile},
        {song + "/inside.mp3", os::OpenFailure::Missing, StreamError::NoSuchFile},
        {"", os::OpenFailure::Missing, StreamError::NoSuchFile},
        {dir.path().string(), os::OpenFailure::Directory, StreamError::IsFolder},
        {"/dev/zero", os::OpenFailure::NotRegularFile, StreamError::NotRegularFile},
        {fifo, os::OpenFailure::NotRegularFile, StreamError::NotRegularFile},
        {song, os::OpenFailure::None, StreamError::NoAudio},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileByteSource source;
        EXPECT_EQ(source.open(c.path.c_str()), c.failure);
        EXPECT_EQ(source.isOpen(), c.failure == os::OpenFailure::None);
        FileDecoder decoder;
        EXPECT_EQ(decoder.open(c.path.c_str()), c.error);
    }
}

TEST(FileByteSource, ReadsWhereAsked) {
    testing::TempDir dir;
    std::vector<unsigned char> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    FileByteSource source;
    ASSERT_EQ(source.open(dir.write("data", bytes).c_str()), os::OpenFailure::None);
    EXPECT_EQ(source.size(), 100000);
    std::uint8_t got[16];
    for (const std::int64_t offset : {50000, 10, 99990, 99999}) {
        const std::int64_t count = source.readAt(offset, got, sizeof got);
        EXPECT_EQ(count, std::min<std::int64_t>(16, 100000 - offset));
        for (std::int64_t i = 0; i < count; ++i) {
            EXPECT_EQ(got[i], bytes[static_cast<std::size_t>(offset + i)]);
        }
    }
    EXPECT_EQ(source.readAt(100000, got, sizeof got), 0);
}

TEST(StreamMessages, EachFailureNamesItsReason) {
    struct Expected {
        const char* text;
        const char* caption;
        MessageIcon icon;
    };
    const struct {
        StreamError error;
        std::vector<Expected> shown;
    } cases[] = {
        {StreamError::NoSuchFile, {{"No such file: /music/a.mp3", "Error opening file", MessageIcon::Stop}}},
        {StreamError::IsFolder, {{"Is a folder: /music/a.mp3", "Error opening file", MessageIcon::Stop}}},
        {StreamError::NotRegularFile,
         {{"Not a regular file: /music/a.mp3", "Error opening file", MessageIcon::Stop}}},
        {StreamError::AccessDenied,
         {{"Permission denied: /music/a.mp3", "Error opening file", MessageIcon::Stop}}},
        {StreamError::CannotOpen,
         {{"Cannot be opened: /music/a.mp3", "Error opening file", MessageIcon::Stop}}},
        {StreamError::UnsupportedSampleRate,
         {{"Unknown sample frequency in header", "Stream not supported", MessageIcon::Stop},
          {"No header found!", "File format error", MessageIcon::Stop}}},
        {StreamError::NoAudio, {{"No header found!", "File format error", MessageIcon::Stop}}},
        {StreamError::None, {}},
    };
    for (const auto& c : cases) {
        testing::RecordingMessageBox messages;
        reportStreamError(messages, c.error, "/music/a.mp3");
        ASSERT_EQ(messages.shown.size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(messages.shown[i].text, c.shown[i].text);
            EXPECT_EQ(messages.shown[i].caption, c.shown[i].caption);
            EXPECT_EQ(messages.shown[i].icon, c.shown[i].icon);
            EXPECT_EQ(messages.shown[i].buttons, MessageButtons::Ok);
            EXPECT_EQ(messages.shown[i].owner, nullptr);
        }
    }
}

}  // namespace
}  // namespace zenlith
