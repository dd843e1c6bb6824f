// The decoder against the compliance streams: every sample within 1 of the
// reference and a signal-to-noise ratio of at least 110 dB over the stream.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "mpegaudio/file_decoder.h"
#include "tests/mpegaudio/memory_pcm_sink.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

// One compliance stream and what the decoder must report for it. The name is the stem shared by
// the .bit input and the .pcm reference; layer, rate and channels also set how much longer than
// the reference the output may be.
struct Stream {
    const char* name;
    int layer;
    unsigned rate;
    unsigned channels;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing parameter
// instead of its raw bytes.
void PrintTo(const Stream& stream, std::ostream* out) { *out << stream.name; }

class Conformance : public ::testing::TestWithParam<Stream> {};

TEST_P(Conformance, MatchesReferenceOutput) {
    const Stream& stream = GetParam();
    FileDecoder decoder;
    decoder.setGapless(false);  // the references keep what the encoder added
    ASSERT_EQ(decoder.open(testing::testDataPath(std::string("conformance/") + stream.name + ".bit").c_str()),
              StreamError::None);
    testing::MemoryPcmSink sink;
    const DecodeSummary summary = decoder.decodeInto(sink);
    EXPECT_EQ(summary.layer, stream.layer);
    EXPECT_EQ(summary.sampleRate, stream.rate);
    // Fatal, unlike the two checks above, because the interleaving and the length bounds below
    // rely on this count.
    ASSERT_EQ(summary.channels, stream.channels);

    const auto referenceBytes =
        testing::readFileBytes(testing::testDataPath(std::string("conformance/") + stream.name + ".pcm"));
    const std::vector<std::int16_t> decoded = sink.interleaved(stream.channels);
    const std::size_t referenceCount = referenceBytes.size() / 2;
    // A Layer III reference may end one frame before the decoder's output.
    const std::size_t frameSamples = (stream.layer == 3 ? (stream.rate >= 32000 ? 1152 : 576) : 0) *
                                     stream.channels;
    ASSERT_GE(decoded.size(), referenceCount);
    ASSERT_LE(decoded.size(), referenceCount + frameSamples);

    double squared = 0.0;
    int largest = 0;
    // referenceCount stands for no bad sample yet, so only the first one is kept.
    std::size_t firstBad = referenceCount;
    for (std::size_t i = 0; i < referenceCount; ++i) {
        // Low byte first; the cast restores the sign, so FF FF gives -1.
        const auto reference = static_cast<std::int16_t>(referenceBytes[2 * i] | (referenceBytes[2 * i + 1] << 8));
        const int difference = std::abs(decoded[i] - reference);
        if (difference > 1 && firstBad == referenceCount) firstBad = i;
        largest = std::max(largest, difference);
        squared += static_cast<double>(difference) * difference;
    }
    // An exact match would divide by zero, hence infinity. The ratio is stricter than the limit of
    // 1 per sample: if every sample were off by 1, it would be about 90.3 dB and fail. Reaching
    // 110 dB allows roughly one such sample in 93.
    const double psnr = squared == 0.0 ? INFINITY
                                       : 10.0 * std::log10(32767.0 * 32767.0 / (squared / referenceCount));
    std::printf("%-22s PSNR %6.1f dB, largest difference %d\n", stream.name, psnr, largest);
    RecordProperty("psnr", std::to_string(psnr));
    EXPECT_LE(largest, 1) << "first sample off by more than 1: " << firstBad;
    EXPECT_GE(psnr, 110.0);
}

const Stream kStreams[] = {
    {"l1-fl1", 1, 32000, 2},       {"l1-fl2", 1, 44100, 2},
    {"l1-fl4", 1, 32000, 1},       {"l1-fl6", 1, 44100, 2},
    {"l1-fl8", 1, 44100, 2},       {"l2-fl10", 2, 32000, 2},
    {"l2-fl11", 2, 44100, 2},      {"l2-fl13", 2, 32000, 1},
    {"l2-fl14", 2, 48000, 2},      {"l2-fl16", 2, 48000, 2},
    {"l3-compl", 3, 48000, 1},     {"l3-he_32khz", 3, 32000, 1},
    {"l3-si", 3, 44100, 1},        {"l3-si_block", 3, 44100, 1},
    {"l3-sin1k0db", 3, 44100, 2},  {"l3-hecommon", 3, 44100, 2},
    {"l3-test45", 3, 22050, 2},    {"M2L3_compl24", 3, 24000, 1},
    {"M2L3_bitrate_22_all", 3, 22050, 1},
};

INSTANTIATE_TEST_SUITE_P(Streams, Conformance, ::testing::ValuesIn(kStreams),
                         [](const ::testing::TestParamInfo<Stream>& param) {
                             // Test names may hold only letters, digits and underscores, so l1-fl1
                             // becomes l1_fl1. Names must still differ after this replacement.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace zenlith
