// zenlith-decode's output: channels interleaved in file order, a shorter
// channel filled with silence, the WAV header completed at the end, across
// the writes of a buffer that holds many frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/zenlith_decode/pcm_file_sink.h"

namespace zenlith {
namespace {

// A sample value that tells channel, frame and position apart.
std::int16_t sampleAt(unsigned channel, unsigned frame, unsigned i) {
    return static_cast<std::int16_t>((frame * 1152 + i) * (channel == 0 ? 3 : -5));
}

struct Output {
    std::vector<unsigned char> bytes;
    bool finished;
};

// Writes frames of 1152 samples per channel slot by slot; in frame 2 the
// second channel stops after one slot.
Output write(PcmFileSink::Format format, unsigned channels, unsigned frames) {
    testing::TempDir dir;
    const auto path = dir.path() / "out";
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    EXPECT_NE(file, nullptr);
    bool finished;
    {
        PcmFileSink sink(file, format, channels, 44100);
        for (unsigned frame = 0; frame < frames; ++frame) {
            for (unsigned c = 0; c < channels; ++c) {
                const unsigned slots = c == 1 && frame == 2 ? 1 : 36;
                for (unsigned slot = 0; slot < slots; ++slot) {
                    std::int16_t pcm[32];
                    for (unsigned i = 0; i < 32; ++i) pcm[i] = sampleAt(c, frame, 32 * slot + i);
                    sink.putSlot(static_cast<int>(c), pcm);
                }
            }
            sink.endFrame();
        }
        finished = sink.finish();
        EXPECT_EQ(sink.samplesWritten(), frames * 1152u);
    }
    std::fclose(file);
    return {testing::readFileBytes(path), finished};
}

std::int16_t at(const std::vector<unsigned char>& bytes, std::size_t offset, std::size_t index) {
    return static_cast<std::int16_t>(bytes[offset + 2 * index] | (bytes[offset + 2 * index + 1] << 8));
}

TEST(PcmFileSink, InterleavesEveryFrameInFileOrder) {
    const unsigned frames = 150;  // more than the buffer holds
    for (const unsigned channels : {1u, 2u}) {
        const Output out = write(PcmFileSink::Format::Raw, channels, frames);
        ASSERT_TRUE(out.finished);
        ASSERT_EQ(out.bytes.size(), std::size_t{frames} * 1152 * channels * 2);
        for (unsigned frame = 0; frame < frames; ++frame) {
            for (unsigned i = 0; i < 1152; ++i) {
                for (unsigned c = 0; c < channels; ++c) {
                    const std::int16_t expected = c == 1 && frame == 2 && i >= 32 ? 0 : sampleAt(c, frame, i);
                    ASSERT_EQ(at(out.bytes, 0, (frame * 1152 + i) * channels + c), expected)
                        << channels << " channels, frame " << frame << ", sample " << i;
                }
            }
        }
    }
}

TEST(PcmFileSink, CompletesTheWavHeader) {
    const Output out = write(PcmFileSink::Format::Wav, 2, 3);
    ASSERT_TRUE(out.finished);
    const std::uint32_t dataBytes = 3 * 1152 * 2 * 2;
    ASSERT_EQ(out.bytes.size(), 44 + dataBytes);
    auto u32 = [&](std::size_t at) {
        return out.bytes[at] | (out.bytes[at + 1] << 8) | (out.bytes[at + 2] << 16) |
               (static_cast<std::uint32_t>(out.bytes[at + 3]) << 24);
    };
    EXPECT_EQ(u32(4), 36 + dataBytes);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(out.bytes[22], 2);
    EXPECT_EQ(u32(40), dataBytes);
    EXPECT_EQ(at(out.bytes, 44, 1), sampleAt(1, 0, 0));
}

}  // namespace
}  // namespace zenlith
