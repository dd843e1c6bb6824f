// Frame search, header decoding, frame lengths, bit extraction and the
// frame checksum.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "tests/mpegaudio/stream_builder.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

using testing::BitWriter;
using testing::HeaderFields;

// A stream of frames with the given headers and zero bodies of their length.
std::vector<unsigned char> framesOf(const std::vector<HeaderFields>& headers,
                                    std::vector<unsigned char> prefix = {}) {
    testing::RecordingMessageBox messages;
    FrameHeader lengths(messages);
    BitWriter out;
    out.bytes = std::move(prefix);
    for (const HeaderFields& h : headers) {
        const std::size_t start = out.bytes.size();
        h.write(out);
        lengths.versionId = h.versionId;
        lengths.sampleRateIndex = h.rateIndex;
        lengths.layer = static_cast<std::int32_t>((4 - h.layerBits) % 4);
        lengths.bitrateIndex = h.bitrateIndex;
        lengths.padding = h.padding;
        lengths.mode = h.mode;
        lengths.noChecksum = h.protection;
        lengths.computeFrameLength();
        out.padTo(start + 4 + static_cast<std::size_t>(std::max(lengths.bodyLength, 0)));
    }
    return out.bytes;
}

struct Opened {
    testing::TempDir dir;
    testing::RecordingMessageBox messages;
    BitReader reader{messages};
    FrameHeader header{messages};
    FrameCrc* checksum = nullptr;

    explicit Opened(const std::vector<unsigned char>& bytes) {
        reader.openFile(dir.write("stream.bit", bytes).c_str());
    }
    bool next() { return header.readFrame(reader, checksum); }
};

struct LengthCase {
    const char* what;
    HeaderFields fields;
    std::int32_t bodyLength;
    std::int32_t mainDataLength;
    std::uint32_t subbandCount;
};

TEST(FrameHeader, FrameLengthsAndSubbands) {
    const LengthCase cases[] = {
        {"Layer III 128 kbit/s 44.1 kHz", {1, 1, 1, 9, 0, 0, 0, 0}, 413, 381, 27},
        {"same, padded", {1, 1, 1, 9, 0, 1, 0, 0}, 414, 382, 27},
        {"same with checksum", {1, 1, 0, 9, 0, 0, 0, 0}, 413, 379, 27},
        {"Layer III mono", {1, 1, 1, 9, 0, 0, 3, 0}, 413, 396, 30},
        {"Layer I 448 kbit/s 32 kHz", {1, 3, 1, 14, 2, 0, 0, 0}, 668, 0, 32},
        {"Layer I padded", {1, 3, 1, 14, 2, 1, 0, 0}, 672, 0, 32},
        {"half rate Layer III 64 kbit/s 22.05 kHz", {0, 1, 1, 8, 0, 0, 0, 0}, 204, 187, 27},
        {"half rate, padded", {0, 1, 1, 8, 0, 1, 0, 0}, 205, 188, 27},
        {"Layer II 192 kbit/s stereo 48 kHz", {1, 2, 1, 10, 1, 0, 0, 0}, 572, 0, 27},
        {"Layer II 192 kbit/s stereo 44.1 kHz", {1, 2, 1, 10, 0, 0, 0, 0}, 622, 0, 30},
        {"Layer II 64 kbit/s stereo 44.1 kHz", {1, 2, 1, 4, 0, 0, 0, 0}, 204, 0, 8},
        {"Layer II 64 kbit/s stereo 32 kHz", {1, 2, 1, 4, 2, 0, 0, 0}, 284, 0, 12},
        {"Layer II 384 kbit/s 32 kHz padded", {1, 2, 1, 14, 2, 1, 0, 0}, 1725, 0, 30},
        {"Layer II half rate follows its own standard", {0, 2, 1, 8, 0, 0, 0, 0}, 413, 0, 30},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        Opened stream(framesOf({c.fields}));
        ASSERT_TRUE(stream.next());
        EXPECT_EQ(stream.header.bodyLength, c.bodyLength);
        EXPECT_EQ(stream.header.mainDataLength, c.mainDataLength);
        EXPECT_EQ(stream.header.subbandCount, c.subbandCount);
        EXPECT_EQ(stream.checksum != nullptr, c.fields.protection == 0);
    }
}

TEST(FrameHeader, IntensityBoundFollowsModeExtension) {
    for (unsigned extension = 0; extension < 4; ++extension) {
        HeaderFields joint{1, 2, 1, 4, 0, 0, 1, extension};  // 8 subbands
        Opened stream(framesOf({joint}));
        ASSERT_TRUE(stream.next());
        EXPECT_EQ(stream.header.intensityBound, std::min(4 * extension + 4, 8u));
    }
}

TEST(FrameHeader, JunkBeforeTheFirstFrameIsSkipped) {
    const HeaderFields h;
    Opened stream(framesOf({h, h}, std::vector<unsigned char>(1856, 0x49)));
    ASSERT_TRUE(stream.next());
    ASSERT_TRUE(stream.next());
    EXPECT_FALSE(stream.next());
    EXPECT_TRUE(stream.messages.shown.empty());
}

TEST(FrameHeader, ReservedSampleRateIsNotSupported) {
    HeaderFields h;
    h.rateIndex = 3;
    Opened stream(framesOf({h}));
    EXPECT_FALSE(stream.next());
    EXPECT_FALSE(stream.header.headerSeen);
    ASSERT_EQ(stream.messages.shown.size(), 1u);
    EXPECT_EQ(stream.messages.shown[0].text, "Unknown sample frequency in header");
    EXPECT_EQ(stream.messages.shown[0].caption, "Stream not supported");
    EXPECT_EQ(stream.messages.shown[0].icon, MessageIcon::Stop);
}

TEST(FrameHeader, LaterFramesMustMatchTheFirst) {
    const HeaderFields first;
    HeaderFields otherRate = first;
    otherRate.rateIndex = 1;
    HeaderFields mono = first;
    mono.mode = 3;
    HeaderFields otherLayer = first;
    otherLayer.layerBits = 2;
    HeaderFields jointStereo = first;
    jointStereo.mode = 1;
    // Frames of another rate or channel count are passed over byte by byte;
    // layer and stereo mode may change.
    Opened stream(framesOf({first, otherRate, mono, otherLayer, jointStereo}));
    ASSERT_TRUE(stream.next());
    ASSERT_TRUE(stream.next());
    EXPECT_EQ(stream.header.layer, 2);
    ASSERT_TRUE(stream.next());
    EXPECT_EQ(stream.header.mode, 1u);
    EXPECT_FALSE(stream.next());
}

TEST(FrameHeader, UnreadableFramesArePassedOver) {
    const HeaderFields good;
    HeaderFields reservedLayer = good;
    reservedLayer.layerBits = 0;
    HeaderFields paddedFreeLayer1{1, 3, 1, 0, 0, 1, 0, 0};
    BitWriter out;
    reservedLayer.write(out);
    paddedFreeLayer1.write(out);
    Opened stream(framesOf({good}, out.bytes));
    ASSERT_TRUE(stream.next());
    EXPECT_EQ(stream.header.layer, 3);
    EXPECT_FALSE(stream.next());
}

TEST(FrameHeader, FreeFormatEndsTheStream) {
    HeaderFields freeFormat;
    freeFormat.bitrateIndex = 0;
    Opened stream(framesOf({freeFormat}));
    EXPECT_FALSE(stream.next());
}

TEST(FrameHeader, ChecksumStartsAfreshInEveryFrame) {
    HeaderFields h{1, 2, 0, 9, 0, 0, 0, 0};
    Opened stream(framesOf({h, h}));
    ASSERT_TRUE(stream.next());
    ASSERT_NE(stream.checksum, nullptr);
    const std::uint16_t first = stream.checksum->value();
    stream.checksum->update(0x1234, 16);
    ASSERT_TRUE(stream.next());
    EXPECT_EQ(stream.checksum->value(), first);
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
    const std::vector<unsigned char> bodyBytes = body.bytes;
    testing::TempDir dir;
    testing::RecordingMessageBox messages;
    BitReader reader(messages);
    ASSERT_TRUE(reader.openFile(dir.write("body", bodyBytes).c_str()));
    ASSERT_TRUE(reader.readFrameBody(static_cast<std::uint32_t>(bodyBytes.size())));
    EXPECT_EQ(reader.getBits(4), 0xAu);
    EXPECT_EQ(reader.getBits(16), 0xFFFFu);
    EXPECT_EQ(reader.getBits(3), 0x5u);
    EXPECT_EQ(reader.getBits(14), 0x2AAAu);  // crosses from word 0 into word 1
    EXPECT_EQ(reader.getBits(3), 0x7u);
    EXPECT_EQ(reader.getBits(0), 0u);
    EXPECT_EQ(reader.bitPosition(), 40u);
}

TEST(BitReader, StopsAtTheEndOfItsBuffer) {
    testing::TempDir dir;
    testing::RecordingMessageBox messages;
    BitReader reader(messages);
    ASSERT_TRUE(reader.openFile(dir.write("body", std::vector<unsigned char>(1732, 0xFF)).c_str()));
    ASSERT_TRUE(reader.readFrameBody(1732));
    for (int i = 0; i < 1732 * 8 / 16; ++i) ASSERT_EQ(reader.getBits(16), 0xFFFFu);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reader.getBits(13), 0u);
    EXPECT_FALSE(reader.readFrameBody(1733));
}

TEST(BitReader, WhatIsNotAFileIsReported) {
    // Missing files, folders, and devices or pipes that could stream without
    // end (or block the opening) all fail to open with the same message.
    testing::TempDir dir;
    const std::string fifo = (dir.path() / "pipe.mp3").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {std::string("/nonexistent/song.mp3"), dir.path().string(), std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(path);
        testing::RecordingMessageBox messages;
        BitReader reader(messages);
        EXPECT_FALSE(reader.openFile(path.c_str()));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Error opening file: " + path);
        EXPECT_EQ(messages.shown[0].caption, "Invalid handle");
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        std::uint32_t word = 0;
        EXPECT_FALSE(reader.findHeader(word, false));
    }
}

}  // namespace
}  // namespace zenlith
