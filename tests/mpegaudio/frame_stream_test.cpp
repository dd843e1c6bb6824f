// The stream layer: where the audio of a file lies between its tags, and the
// sync that takes only frames that follow each other.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mpegaudio/frame_stream.h"
#include "tests/mpegaudio/stream_builder.h"

namespace zenlith {
namespace {

using testing::BitWriter;
using testing::HeaderFields;
using Bytes = std::vector<unsigned char>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// bytes without its first `front` and last `back` bytes.
Bytes trimmed(const Bytes& bytes, std::size_t front, std::size_t back) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(front),
                 bytes.end() - static_cast<std::ptrdiff_t>(back));
}

Bytes repeated(const HeaderFields& h, unsigned count) {
    return testing::framesOf(std::vector<HeaderFields>(count, h));
}

// Random bytes with more sync patterns than chance gives: what a picture in
// a tag holds.
Bytes junk(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    for (std::size_t planted = 0; size >= 4 && planted < size / 1500 + 1; ++planted) {
        const std::size_t at = random() % (size - 3);
        bytes[at] = 0xFF;
        bytes[at + 1] = 0xFB;  // Layer III, 44.1 kHz, whatever follows
    }
    return bytes;
}

Bytes syncsafe(std::uint32_t size) {
    return {static_cast<unsigned char>((size >> 21) & 0x7F), static_cast<unsigned char>((size >> 14) & 0x7F),
            static_cast<unsigned char>((size >> 7) & 0x7F), static_cast<unsigned char>(size & 0x7F)};
}

Bytes littleEndian(std::uint32_t v) {
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// An ID3v2 tag of the given version whose content is junk; a 2.4 tag may
// carry a footer. statedSize overrides the size in the header.
Bytes id3v2(unsigned version, std::uint32_t size, bool footer = false, std::uint32_t statedSize = 0) {
    const unsigned char flags = footer ? 0x10 : 0x00;
    const Bytes header = text("ID3") + Bytes{static_cast<unsigned char>(version), 0, flags} +
                         syncsafe(statedSize ? statedSize : size);
    Bytes tag = header + junk(size, version * 31 + size);
    if (footer) tag = tag + text("3DI") + Bytes{static_cast<unsigned char>(version), 0, flags} + syncsafe(size);
    return tag;
}

Bytes id3v1() {
    Bytes tag = text("TAG") + junk(125, 1);
    return tag;
}

Bytes apeTag(std::size_t itemBytes) {
    const std::uint32_t size = static_cast<std::uint32_t>(itemBytes + 32);
    const auto part = [&](std::uint32_t flags) {
        return text("APETAGEX") + littleEndian(2000) + littleEndian(size) + littleEndian(1) +
               littleEndian(flags) + Bytes(8, 0);
    };
    return part(0xA0000000u) + junk(itemBytes, 7) + part(0x80000000u);
}

Bytes lyrics3v2() {
    const Bytes fields = text("LYRICSBEGIN") + text("IND00003110") + text("LYR00012[00:01]hello");
    char size[7];
    std::snprintf(size, sizeof size, "%06zu", fields.size());
    return fields + text(size) + text("LYRICS200");
}

const HeaderFields kFrame;                          // Layer III, 128 kbit/s, 44.1 kHz, 417 bytes
const HeaderFields kPadded{1, 1, 1, 9, 0, 1, 0, 0};  // 418 bytes
const std::uint32_t kLength = 417;

Bytes song(unsigned frames) { return repeated(kFrame, frames); }

// A Layer III frame whose body is an Info tag with LAME's extension.
Bytes infoFrame() {
    Bytes frame = song(1);
    const Bytes tag = text("Info") + Bytes{0, 0, 0, 0x0F} + Bytes{0, 0, 0, 40} + Bytes(4, 0) +
                      Bytes(100, 0) + Bytes(4, 0) + text("LAME3.100") + Bytes(12, 0) +
                      Bytes{0x24, 0x05, 0x7C};  // delay 576, padding 1404
    std::copy(tag.begin(), tag.end(), frame.begin() + 36);
    return frame;
}

struct Outcome {
    std::vector<std::int64_t> offsets;
    unsigned lost = 0;
    std::vector<std::int64_t> afterGaps;  // offsets of the frames after a loss of sync
    std::vector<std::int64_t> beforeGaps;  // and of those before one, which may hold the damage
};

Outcome framesIn(FrameStream& stream) {
    Outcome out;
    FrameStream::Frame frame;
    while (stream.next(frame)) {
        out.offsets.push_back(frame.offset);
        out.lost += frame.framesLost;
        if (frame.afterGap) out.afterGaps.push_back(frame.offset);
        if (frame.mayHoldDamage) out.beforeGaps.push_back(frame.offset);
    }
    return out;
}

std::vector<std::int64_t> offsetsFrom(std::int64_t first, unsigned count, std::uint32_t length = kLength) {
    std::vector<std::int64_t> offsets;
    for (unsigned i = 0; i < count; ++i) offsets.push_back(first + i * std::int64_t{length});
    return offsets;
}

std::vector<std::int64_t> operator+(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct StreamCase {
    const char* what;
    Bytes bytes;
    std::vector<std::int64_t> offsets;
    unsigned lost = 0;
    std::vector<std::int64_t> afterGaps = {};
    std::vector<std::int64_t> beforeGaps = {};
};

TEST(FrameStream, FindsTheFramesOfFilesAsTheyAre) {
    const Bytes tag3 = id3v2(3, 200000);
    const Bytes tag4 = id3v2(4, 5000, true);
    const Bytes cut = song(2) + trimmed(song(1), 0, 100) + song(2);
    const Bytes falseHeaders = song(2) + Bytes{0xFF, 0xFB, 0xF0, 0x00} + song(2) +
                               Bytes{0xFF, 0xFB, 0x0C, 0x00} + song(2) + Bytes{0xFF, 0xFB, 0x00, 0x00} +
                               song(2);
    const Bytes midJunk = song(3) + junk(3000, 5) + song(3);
    HeaderFields otherRate = kFrame;
    otherRate.rateIndex = 1;
    HeaderFields mono = kFrame;
    mono.mode = 3;
    HeaderFields layer2 = kFrame;
    layer2.layerBits = 2;
    HeaderFields joint = kFrame;
    joint.mode = 1;

    const StreamCase cases[] = {
        {"plain", song(5), offsetsFrom(0, 5)},
        {"one frame that fills the file", song(1), {0}},
        {"ID3v2.3 with a picture", tag3 + song(5), offsetsFrom(std::int64_t(tag3.size()), 5)},
        {"ID3v2.4 with a footer", tag4 + song(5), offsetsFrom(std::int64_t(tag4.size()), 5)},
        {"ID3v2.2, then ID3v2.3", id3v2(2, 3000) + id3v2(3, 4000) + song(4), offsetsFrom(3010 + 4010, 4)},
        {"a tag that claims more than the file has", id3v2(3, 3000, false, 9000000) + song(4),
         offsetsFrom(3010, 4)},
        {"ID3v1 at the end", song(5) + id3v1(), offsetsFrom(0, 5)},
        {"APEv2 with a binary item and ID3v1", song(5) + apeTag(60000) + id3v1(), offsetsFrom(0, 5)},
        {"Lyrics3v2 and ID3v1", song(5) + lyrics3v2() + id3v1(), offsetsFrom(0, 5)},
        {"ID3v2.4 appended with its footer", song(5) + id3v2(4, 70000, true), offsetsFrom(0, 5)},
        {"tags at both ends", tag4 + song(3) + apeTag(1000) + id3v1(),
         offsetsFrom(std::int64_t(tag4.size()), 3)},
        {"false headers between frames (bit rates 15 and 0, sampling rate 3)", falseHeaders,
         offsetsFrom(0, 2) + offsetsFrom(2 * kLength + 4, 2) + offsetsFrom(4 * kLength + 8, 2) +
             offsetsFrom(6 * kLength + 12, 2),
         0, {2 * kLength + 4, 4 * kLength + 8, 6 * kLength + 12}, {kLength, 3 * kLength + 4, 5 * kLength + 8}},
        {"junk between frames", midJunk, offsetsFrom(0, 3) + offsetsFrom(3 * kLength + 3000, 3), 0,
         {3 * kLength + 3000}, {2 * kLength}},
        {"a tag between two songs", song(3) + id3v2(3, 20000) + song(2),
         offsetsFrom(0, 3) + offsetsFrom(3 * kLength + 20010, 2), 0, {3 * kLength + 20010}, {2 * kLength}},
        {"a frame cut short by the next one", cut,
         offsetsFrom(0, 2) + offsetsFrom(3 * kLength - 100, 2), 1, {3 * kLength - 100}},
        {"a last frame that runs past the end", trimmed(song(4), 0, 1),
         offsetsFrom(0, 3)},
        {"a stream that starts inside a frame", trimmed(song(5), 200, 0),
         offsetsFrom(kLength - 200, 4)},
        {"padding and stereo modes change, the layer changes",
         testing::framesOf({kFrame, kPadded, joint, layer2, kFrame}),
         {0, 417, 835, 1252, 1252 + 522}},  // Layer II at index 9: 160 kbit/s
        {"another sampling rate joined on", song(3) + repeated(otherRate, 3), offsetsFrom(0, 3)},
        // A change between one channel and two is a change of mode, as the
        // compliance streams have it, not the end of the stream.
        {"the channel mode changes between mono and stereo",
         song(3) + repeated(mono, 3) + song(2), offsetsFrom(0, 8)},
        {"the Info frame is not audio", infoFrame() + song(3), offsetsFrom(kLength, 3)},
        {"junk of sync patterns before the first frame", junk(50000, 9) + song(3),
         offsetsFrom(50000, 3)},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        FrameStream stream;
        ASSERT_EQ(stream.open(source), StreamError::None);
        const Outcome got = framesIn(stream);
        EXPECT_EQ(got.offsets, c.offsets);
        EXPECT_EQ(got.lost, c.lost);
        EXPECT_EQ(got.afterGaps, c.afterGaps);
        EXPECT_EQ(got.beforeGaps, c.beforeGaps);
    }
}

TEST(FrameStream, AStreamJoinedOnIsOpenedWhereItBegins) {
    HeaderFields otherRate = kFrame;
    otherRate.rateIndex = 1;  // 48 kHz
    HeaderFields halfRate{0, 1, 1, 8, 0, 0, 0, 0};  // MPEG-2, 22.05 kHz
    const Bytes tag = id3v2(3, 5000);
    const struct {
        const char* what;
        Bytes bytes;
        unsigned firstFrames;
        std::int64_t nextAt;  // -1: the audio ends with the first stream
        std::vector<std::int64_t> nextOffsets;
        std::uint32_t nextWord;
    } cases[] = {
        {"one stream", song(4), 4, -1, {}, 0},
        {"another sampling rate", song(3) + repeated(otherRate, 3), 3, 3 * kLength,
         offsetsFrom(3 * kLength, 3, otherRate.length()), otherRate.word()},
        {"another version after a tag", song(3) + tag + repeated(halfRate, 4), 3,
         3 * kLength + std::int64_t(tag.size()),
         offsetsFrom(3 * kLength + std::int64_t(tag.size()), 4, halfRate.length()), halfRate.word()},
        {"a cut last frame, then another rate", song(3) + trimmed(song(1), 0, 200) + repeated(otherRate, 3),
         3, 4 * kLength - 200, offsetsFrom(4 * kLength - 200, 3, otherRate.length()), otherRate.word()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        FrameStream stream;
        ASSERT_EQ(stream.open(source), StreamError::None);
        EXPECT_EQ(framesIn(stream).offsets, offsetsFrom(0, c.firstFrames));
        if (c.nextAt < 0) {
            EXPECT_EQ(stream.end(), FrameStream::End::EndOfAudio);
            continue;
        }
        ASSERT_EQ(stream.end(), FrameStream::End::OtherStream);
        EXPECT_EQ(stream.nextStreamAt(), c.nextAt);
        // The same object opens the next one, with nothing of the first.
        ASSERT_EQ(stream.open(source, stream.nextStreamAt()), StreamError::None);
        EXPECT_EQ(stream.firstWord(), c.nextWord);
        EXPECT_EQ(framesIn(stream).offsets, c.nextOffsets);
        EXPECT_EQ(stream.end(), FrameStream::End::EndOfAudio);
    }
}

TEST(FrameStream, TwoChannelsWhenAnyFrameAtTheStartHasTwo) {
    HeaderFields mono = kFrame;
    mono.mode = 3;
    HeaderFields dual = kFrame;
    dual.mode = 2;
    // What the open reads at once: a mono start much longer than that is a
    // mono stream, whatever comes later.
    const unsigned longMono = (1u << 17) / kLength;
    const struct {
        const char* what;
        Bytes bytes;
        unsigned channels;
    } cases[] = {
        {"stereo", song(4), 2},
        {"mono", repeated(mono, 4), 1},
        {"mono, then dual channel", repeated(mono, 10) + repeated(dual, 3), 2},
        {"stereo, then mono", song(2) + repeated(mono, 5), 2},
        {"a long mono start", repeated(mono, longMono) + song(3), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        FrameStream stream;
        ASSERT_EQ(stream.open(source), StreamError::None);
        EXPECT_EQ(stream.channelCount(), c.channels);
    }
}

TEST(FrameStream, FilesWithoutAudio) {
    HeaderFields reservedRate = kFrame;
    reservedRate.rateIndex = 3;
    const struct {
        const char* what;
        Bytes bytes;
        StreamError error;
    } cases[] = {
        {"empty", {}, StreamError::NoAudio},
        {"text", text("hello\n"), StreamError::NoAudio},
        {"a header alone", Bytes{0xFF, 0xFB, 0x90, 0x64}, StreamError::NoAudio},
        {"only tags", id3v2(3, 200000) + apeTag(3000) + id3v1(), StreamError::NoAudio},
        {"junk full of sync patterns", junk(100000, 3), StreamError::NoAudio},
        {"one frame after junk, nothing after it", junk(1000, 4) + song(1), StreamError::NoAudio},
        {"sampling rate 11", repeated(reservedRate, 3), StreamError::UnsupportedSampleRate},
        {"all ones", Bytes(5000, 0xFF), StreamError::NoAudio},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        FrameStream stream;
        EXPECT_EQ(stream.open(source), c.error);
        FrameStream::Frame frame;
        EXPECT_FALSE(stream.next(frame));
    }
}

TEST(FrameStream, ReadsTheLameTag) {
    const Bytes bytes = infoFrame() + song(3);
    MemoryByteSource source(bytes.data(), bytes.size());
    FrameStream stream;
    ASSERT_EQ(stream.open(source), StreamError::None);
    ASSERT_TRUE(stream.hasTag());
    EXPECT_EQ(stream.tag().frames, 40u);
    EXPECT_TRUE(stream.tag().hasEncoderDelay);
    EXPECT_EQ(stream.tag().encoderDelay, 576u);
    EXPECT_EQ(stream.tag().encoderPadding, 1404u);
}

TEST(FrameStream, FreeFormatAndQuarterRates) {
    HeaderFields freeFormat{1, 2, 1, 0, 1, 0, 0, 0};  // Layer II, 48 kHz
    freeFormat.freeFormatLength = 1000;
    HeaderFields freePadded = freeFormat;
    freePadded.padding = 1;
    HeaderFields quarter{0, 1, 1, 8, 2, 0, 3, 0};  // MPEG-2.5 Layer III, 64 kbit/s, 8 kHz
    quarter.mpeg25 = true;
    const struct {
        const char* what;
        Bytes bytes;
        std::vector<std::int64_t> offsets;
        std::uint32_t freeFormatLength;
    } cases[] = {
        {"free format", testing::framesOf({freeFormat, freePadded, freeFormat, freeFormat}),
         {0, 1000, 2001, 3001}, 1000},
        {"free format after junk", junk(3000, 2) + repeated(freeFormat, 4),
         offsetsFrom(3000, 4, 1000), 1000},
        {"MPEG-2.5", repeated(quarter, 4), offsetsFrom(0, 4, quarter.length()), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        FrameStream stream;
        ASSERT_EQ(stream.open(source), StreamError::None);
        EXPECT_EQ(stream.freeFormatLength(), c.freeFormatLength);
        EXPECT_EQ(framesIn(stream).offsets, c.offsets);
    }
}

TEST(FrameStream, NoFreeFormatFrameIsLongerThanTheReaderHolds) {
    // Unpadded frames of the longest length there is: a padded one would be
    // a byte longer than any frame body the decoder takes.
    HeaderFields longest{1, 1, 1, 0, 1, 0, 0, 0};  // Layer III, 48 kHz
    longest.freeFormatLength = FrameHeader::kMaxFrameLength;
    HeaderFields padded = longest;
    padded.padding = 1;
    const Bytes bytes = testing::framesOf({longest, padded, longest, padded, longest});
    MemoryByteSource source(bytes.data(), bytes.size());
    FrameStream stream;
    if (stream.open(source) != StreamError::None) return;
    FrameStream::Frame frame;
    while (stream.next(frame)) EXPECT_LE(frame.length, FrameHeader::kMaxFrameLength) << frame.offset;
}

}  // namespace
}  // namespace zenlith
