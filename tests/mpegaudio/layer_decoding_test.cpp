// Pieces of Layer II and Layer III decoding that the compliance streams do not
// single out: grouped codes, the reservoir, invalid side information and
// oversized granules.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <random>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "mpegaudio/frame_decoder.h"
#include "mpegaudio/layer12_decoder.h"
#include "mpegaudio/layer3_decoder.h"
#include "mpegaudio/layer3_tables.h"
#include "mpegaudio/main_data_reservoir.h"
#include "mpegaudio/mpeg_tables.h"
#include "tests/mpegaudio/memory_pcm_sink.h"
#include "tests/mpegaudio/stream_builder.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

using testing::BitWriter;
using testing::HeaderFields;

// The three requantized samples of subband 0 (table 3-B.2a) read from a body.
// Empty when the code stands for no levels.
std::vector<float> subbandZeroSamples(const BitWriter& body) {
    BitReader reader;
    reader.setBody(body.bytes.data(), static_cast<std::uint32_t>(body.bytes.size()));
    const std::uint32_t allocation = reader.getBits(tables::kLayer2Allocation[0].nbal[0]);
    float samples[3];
    if (!Layer12Decoder::readSamples(reader, 0, 0, allocation, samples)) return {};
    return {samples[0], samples[1], samples[2]};
}

TEST(Layer2Samples, GroupedCodesGiveThreeSamples) {
    const struct {
        std::uint32_t code;
        std::vector<float> samples;
    } cases[] = {
        {26, {2.0f / 3, 2.0f / 3, 2.0f / 3}},
        {1, {0.0f, -2.0f / 3, -2.0f / 3}},
        {0, {-2.0f / 3, -2.0f / 3, -2.0f / 3}},
        {31, {}},  // no such code: damaged data
    };
    for (const auto& c : cases) {
        BitWriter body;
        body.put(1, 4);       // allocation 1 of subband 0: the 3-level class
        body.put(c.code, 5);  // one code for three samples
        body.padTo(4);
        const std::vector<float> samples = subbandZeroSamples(body);
        ASSERT_EQ(samples.size(), c.samples.size()) << c.code;
        for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_FLOAT_EQ(samples[i], c.samples[i]) << c.code;
    }
}

TEST(Layer2Samples, UngroupedClassesSpanTheLevelsSymmetrically) {
    // Subband 0, allocation 2: 7 levels of 3 bits; codes 0..6 give (2c - 6) / 7.
    BitWriter body;
    body.put(2, 4);
    body.put(0, 3);
    body.put(3, 3);
    body.put(6, 3);
    body.padTo(4);
    const std::vector<float> samples = subbandZeroSamples(body);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_FLOAT_EQ(samples[0], -6.0f / 7);
    EXPECT_FLOAT_EQ(samples[1], 0.0f);
    EXPECT_FLOAT_EQ(samples[2], 6.0f / 7);
    // All ones, 7, stands for no level: damaged data.
    BitWriter damaged;
    damaged.put(2, 4);
    damaged.put(7, 3);
    damaged.padTo(4);
    EXPECT_TRUE(subbandZeroSamples(damaged).empty());
}

// The input of tests/data/layer2/joint_stereo.mp2 at sample n, left and right,
// as tests/data/layer2/make_joint_stereo.py made it for the encoder.
struct JointStereoInput {
    std::uint64_t state = 1;
    double previous = 0.0;
    std::int64_t n = 0;

    std::pair<double, double> next() {
        state = (state * 1103515245 + 12345) % (1u << 31);
        const double noise = static_cast<double>(state) / (1u << 30) - 1.0;
        const double high = 0.05 * (noise - previous);
        previous = noise;
        const double tone = 0.3 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(n++) / 48000);
        return {std::round((tone + high) * 32767), std::round((0.6 * tone + 0.2 * high) * 32767)};
    }
};

TEST(Layer2JointStereo, DecodesTheEncodersInput) {
    // twolame coded every frame in joint stereo with intensity from subband 4
    // on: the high band is one signal, at two levels by the channels' own
    // scale factors. The decode is the encoder's input, delayed by the filter
    // banks, within the coding noise (measured 29.2 and 43.1 dB; a decoder that
    // gave both channels the first one's scale factors reaches 32 dB on the right).
    FileDecoder decoder;
    ASSERT_EQ(decoder.open(testing::testDataPath("layer2/joint_stereo.mp2").c_str()), StreamError::None);
    EXPECT_EQ(decoder.firstFrame().mode, 1u);
    EXPECT_EQ(decoder.firstFrame().intensityBound, 4u);
    testing::MemoryPcmSink sink;
    const DecodeSummary summary = decoder.decodeInto(sink);
    ASSERT_EQ(summary.framesDecoded, 84u);
    std::vector<double> input[2];
    JointStereoInput signal;
    for (int i = 0; i < 2 * 48000; ++i) {
        const auto [left, right] = signal.next();
        input[0].push_back(left);
        input[1].push_back(right);
    }
    auto error = [&](unsigned channel, std::size_t delay, std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) {
            const double d = sink.samples[channel][i + delay] - input[channel][i];
            sum += d * d;
        }
        return sum / static_cast<double>(to - from);
    };
    std::size_t delay = 0;
    for (std::size_t d = 1; d < 1152; ++d) {
        if (error(0, d, 2000, 6000) < error(0, delay, 2000, 6000)) delay = d;
    }
    EXPECT_EQ(delay, 481u);  // 512 - 32 + 1: the analysis and synthesis filters
    const double bounds[2] = {27.0, 40.0};
    for (unsigned channel = 0; channel < 2; ++channel) {
        // The first and last frame are left out: the filters fill and drain there.
        const double psnr = 10.0 * std::log10(32767.0 * 32767.0 /
                                              error(channel, delay, 1152, input[0].size() - 1152));
        std::printf("joint stereo, channel %u: PSNR %.1f dB\n", channel, psnr);
        EXPECT_GE(psnr, bounds[channel]) << "channel " << channel;
    }
}

TEST(Layer3Tables, CountOneCodesComeWithTheirSignBits) {
    // The codes of quadruple table A (ISO/IEC 11172-3, Table B.7) by the value
    // v w x y; table B codes each value as its 4-bit complement.
    const char* const tableA[16] = {"1",     "0101",   "0100",   "00101", "0110",  "000101",
                                    "00100", "000100", "0111",   "00011", "00110", "000000",
                                    "00111", "000010", "000011", "000001"};
    const Layer3Tables& t = Layer3Tables::get();
    for (unsigned table = 0; table < 2; ++table) {
        for (unsigned value = 0; value < 16; ++value) {
            std::string code = table == 0 ? tableA[value] : "";
            for (int bit = 3; table == 1 && bit >= 0; --bit) {
                code += ((15 - value) >> bit) & 1 ? '1' : '0';
            }
            const unsigned nonZero = static_cast<unsigned>(std::popcount(value));
            for (unsigned signs = 0; signs < (1u << nonZero); ++signs) {
                // The code, a sign bit for each value that is not 0 (v first),
                // then bits of the next code, all ones.
                std::string bits = code;
                for (int k = static_cast<int>(nonZero) - 1; k >= 0; --k) {
                    bits += (signs >> k) & 1 ? '1' : '0';
                }
                const std::size_t length = bits.size();
                bits.resize(Layer3Tables::kQuadBits, '1');
                const Layer3Tables::QuadCode entry =
                    t.quadCodes[table][std::stoul(bits, nullptr, 2)];
                ASSERT_EQ(entry.length, length) << "table " << table << ", value " << value;
                unsigned sign = nonZero;
                for (unsigned k = 0; k < 4; ++k) {
                    const bool present = (value >> (3 - k)) & 1;
                    const float expected = !present ? 0.0f : (signs >> --sign) & 1 ? -1.0f : 1.0f;
                    EXPECT_EQ(t.quadValues[entry.values][k], expected)
                        << "table " << table << ", value " << value << ", signs " << signs
                        << ", line " << k;
                }
            }
        }
    }
}

TEST(MainDataReservoir, ReadsAcrossTheRingAndRewinds) {
    MainDataReservoir reservoir;
    for (std::uint32_t i = 0; i < MainDataReservoir::kSize + 3; ++i) reservoir.putByte(i & 0xFF);
    // The ring now holds 0x00 0x01 0x02 at the start again, 0x03.. after.
    reservoir.skipBits(8 * (MainDataReservoir::kSize - 2));
    EXPECT_EQ(reservoir.getBits(32), 0xFEFF0001u);  // 4094, 4095, then entries 0 and 1
    reservoir.rewindBits(12);
    EXPECT_EQ(reservoir.getBits(12), 0x001u);
    reservoir.rewindBytes(MainDataReservoir::kSize);  // the same entry again
    EXPECT_EQ(reservoir.getBits(8), 0x02u);
    EXPECT_EQ(reservoir.totalBits(), 8 * 3);
    EXPECT_EQ(reservoir.get1Bit(), 0u);
    reservoir.getBits(100);  // a long run only moves the position
    EXPECT_EQ(reservoir.totalBits(), 8 * 3 + 101);
}

// A Layer III MPEG-1 mono frame at 128 kbit/s and 44.1 kHz with the given
// side information and main data.
std::vector<unsigned char> layer3Frame(const std::function<void(BitWriter&)>& sideInfo,
                                       const std::vector<unsigned char>& mainData) {
    BitWriter out;
    HeaderFields header{1, 1, 1, 9, 0, 0, 3, 0};
    header.write(out);
    sideInfo(out);
    out.padTo(4 + 17);
    out.bytes.insert(out.bytes.end(), mainData.begin(), mainData.end());
    out.padTo(4 + 413);
    return out.bytes;
}

void granule(BitWriter& out, std::uint32_t part23, std::uint32_t bigValues, bool switching,
             std::uint32_t blockType) {
    out.put(part23, 12);
    out.put(bigValues, 9);
    out.put(210, 8);  // global gain
    out.put(0, 4);    // scalefac_compress: no scale factor bits
    out.put(switching ? 1 : 0, 1);
    if (switching) {
        out.put(blockType, 2);
        out.put(0, 1);
        out.put(1, 5);
        out.put(1, 5);
        out.put(0, 9);
    } else {
        out.put(15, 5);
        out.put(15, 5);
        out.put(15, 5);
        out.put(0, 4);
        out.put(0, 3);
    }
    out.put(0, 3);  // preflag, scalefac_scale, count1table_select
}

struct Layer3Fixture {
    std::vector<unsigned char> bytes;
    MemoryByteSource source{nullptr, 0};
    FileDecoder decoder;
    testing::MemoryPcmSink sink;

    DecodeSummary decode(const std::vector<unsigned char>& stream) {
        bytes = stream;
        source = MemoryByteSource(bytes.data(), bytes.size());
        EXPECT_EQ(decoder.open(source), StreamError::None);
        return decoder.decodeInto(sink);
    }
};

TEST(Layer3Decoder, AnInvalidFrameInMidStreamIsSilence) {
    auto sideInfo = [](bool invalid) {
        return [invalid](BitWriter& out) {
            out.put(0, 9);  // main_data_begin
            out.put(0, 5);
            out.put(0, 4);
            granule(out, 0, 0, invalid, 0);
            granule(out, 0, 0, false, 0);
        };
    };
    // One bad frame, and a run of them longer than the reservoir holds; and
    // bad frames before the first good one, which give nothing.
    const auto bad = layer3Frame(sideInfo(true), std::vector<unsigned char>(300, 0x55));
    const auto good = layer3Frame(sideInfo(false), {});
    for (const unsigned badFrames : {1u, 30u}) {
        for (const bool badFirst : {false, true}) {
            SCOPED_TRACE(badFrames);
            SCOPED_TRACE(badFirst);
            std::vector<unsigned char> stream = badFirst ? std::vector<unsigned char>{} : good;
            for (unsigned i = 0; i < badFrames; ++i) stream.insert(stream.end(), bad.begin(), bad.end());
            stream.insert(stream.end(), good.begin(), good.end());
            stream.insert(stream.end(), good.begin(), good.end());

            Layer3Fixture f;
            const DecodeSummary summary = f.decode(stream);
            const unsigned decoded = badFirst ? 2 : 3;
            EXPECT_EQ(summary.framesDecoded, decoded);
            EXPECT_EQ(summary.framesSilent, badFirst ? 0 : badFrames);
            EXPECT_EQ(summary.framesSkipped, badFirst ? badFrames : 0);
            EXPECT_EQ(f.sink.frames, summary.framesDecoded + summary.framesSilent);
            ASSERT_EQ(f.sink.samples[0].size(), 1152u * f.sink.frames);
            for (std::int16_t sample : f.sink.samples[0]) ASSERT_EQ(sample, 0);
        }
    }
}

TEST(Layer3Decoder, DamagedSideInformationIsSilence) {
    // Side information that no encoder writes and damage often does: 511
    // pairs of lines in a granule (random main data of table 15 would give
    // far more than 576 lines), granules of more bits than the frame holds.
    std::mt19937 random(3);
    std::vector<unsigned char> mainData(380);
    for (auto& byte : mainData) byte = static_cast<unsigned char>(random());
    const auto frameOf = [&](unsigned part23, unsigned bigValues) {
        return layer3Frame(
            [=](BitWriter& out) {
                out.put(0, 9);
                out.put(0, 5);
                out.put(0, 4);
                granule(out, part23, bigValues, false, 0);
                granule(out, part23, bigValues, false, 0);
            },
            mainData);
    };
    const auto good = frameOf(1500, 200);
    for (const auto& damaged : {frameOf(1500, 511), frameOf(2000, 200)}) {
        std::vector<unsigned char> stream = good;
        stream.insert(stream.end(), damaged.begin(), damaged.end());
        stream.insert(stream.end(), good.begin(), good.end());
        Layer3Fixture f;
        const DecodeSummary summary = f.decode(stream);
        EXPECT_EQ(summary.framesDecoded, 2u);
        EXPECT_EQ(summary.framesSilent, 1u);
        EXPECT_EQ(f.sink.samples[0].size(), 3u * 1152);
    }
}

TEST(Layer3Decoder, CodesPastTheGranulesBitsAreSilence) {
    // 200 pairs of table 15 cannot fit in 100 bits: damaged main data.
    std::mt19937 random(5);
    std::vector<unsigned char> mainData(380);
    for (auto& byte : mainData) byte = static_cast<unsigned char>(random());
    const auto frame = layer3Frame(
        [](BitWriter& out) {
            out.put(0, 9);
            out.put(0, 5);
            out.put(0, 4);
            granule(out, 100, 200, false, 0);
            granule(out, 100, 200, false, 0);
        },
        mainData);
    Layer3Fixture f;
    EXPECT_EQ(f.decode(frame).framesDecoded, 1u);
    ASSERT_EQ(f.sink.samples[0].size(), 1152u);
    for (std::int16_t sample : f.sink.samples[0]) ASSERT_EQ(sample, 0);
}

TEST(Layer3Decoder, MainDataFromBeforeAGapIsNotUsed) {
    // A frame whose main data reaches back across junk would take the bytes
    // before it, which belong to frames that may be gone: it is silent. The
    // first frames leave loud bytes in the reservoir.
    const auto frameWith = [](unsigned mainDataBegin, unsigned part23, unsigned bigValues,
                              const std::vector<unsigned char>& mainData) {
        return layer3Frame(
            [=](BitWriter& out) {
                out.put(mainDataBegin, 9);
                out.put(0, 5);
                out.put(0, 4);
                granule(out, part23, bigValues, false, 0);
                granule(out, part23, bigValues, false, 0);
            },
            mainData);
    };
    std::mt19937 random(8);
    std::vector<unsigned char> loud(396);
    for (auto& byte : loud) byte = static_cast<unsigned char>(random() | 0x80);
    std::vector<unsigned char> junk(1000);
    for (auto& byte : junk) byte = static_cast<unsigned char>(random() & 0x7F);  // no sync in it
    const auto first = frameWith(0, 0, 0, loud);
    const auto reachingBack = frameWith(300, 1200, 100, {});
    const auto own = frameWith(0, 0, 0, {});
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap);
        std::vector<unsigned char> stream = first;
        stream.insert(stream.end(), first.begin(), first.end());
        if (gap) stream.insert(stream.end(), junk.begin(), junk.end());
        for (const auto* frame : {&reachingBack, &own, &own}) stream.insert(stream.end(), frame->begin(), frame->end());
        Layer3Fixture f;
        const DecodeSummary summary = f.decode(stream);
        // The frame before the junk is silent too: the junk may have begun inside it.
        EXPECT_EQ(summary.framesDecoded, gap ? 3u : 5u);
        EXPECT_EQ(summary.framesSilent, gap ? 2u : 0u);
        ASSERT_EQ(f.sink.samples[0].size(), 5u * 1152);
        const bool silent = std::all_of(f.sink.samples[0].begin() + 2304, f.sink.samples[0].begin() + 3456,
                                        [](std::int16_t s) { return s == 0; });
        EXPECT_EQ(silent, gap);
    }
}

TEST(Layer3Decoder, EmptyGranulesAreSilent) {
    const auto frame = layer3Frame(
        [](BitWriter& out) {
            out.put(0, 9);
            out.put(0, 5);
            out.put(0, 4);
            granule(out, 0, 0, false, 0);
            granule(out, 0, 0, false, 0);
        },
        {});
    Layer3Fixture f;
    f.decode(frame);
    ASSERT_EQ(f.sink.samples[0].size(), 1152u);
    for (std::int16_t sample : f.sink.samples[0]) EXPECT_EQ(sample, 0);
}

TEST(Layer3Decoder, MainDataFromBeforeTheStreamYieldsNothing) {
    const auto frame = layer3Frame(
        [](BitWriter& out) {
            out.put(100, 9);  // reaches 100 bytes back, before the first frame
            out.put(0, 5);
            out.put(0, 4);
            granule(out, 0, 0, false, 0);
            granule(out, 0, 0, false, 0);
        },
        {});
    Layer3Fixture f;
    const DecodeSummary summary = f.decode(frame);
    EXPECT_EQ(summary.framesDecoded, 0u);
    EXPECT_EQ(summary.framesSkipped, 1u);
    EXPECT_EQ(f.sink.frames, 0u);
}

TEST(Layer3Decoder, MixedBlocksAt8kHzDecodeEveryLineOfTheirGranule) {
    // At 8 kHz the long bands of a mixed block reach line 72, where short
    // band 3 begins: lines 36..71 are this granule's too. A loud long block,
    // then empty mixed blocks, which must fall silent once the filters'
    // memory of the loud one has passed.
    const auto frameOf = [](bool mixed, std::uint32_t part23, std::uint32_t bigValues,
                            const std::vector<unsigned char>& mainData) {
        BitWriter out;
        HeaderFields header{0, 1, 1, 8, 2, 0, 3, 0};  // 64 kbit/s, 576 bytes
        header.mpeg25 = true;
        header.write(out);
        out.put(0, 8);  // main_data_begin
        out.put(0, 1);  // private_bits
        out.put(part23, 12);
        out.put(bigValues, 9);
        out.put(210, 8);  // global gain
        out.put(0, 9);    // scalefac_compress: no scale factor bits
        out.put(mixed ? 1 : 0, 1);
        if (mixed) {
            out.put(2, 2);  // short blocks
            out.put(1, 1);  // mixed
            out.put(1, 5);
            out.put(1, 5);
            out.put(0, 9);
        } else {
            out.put(1, 5);
            out.put(1, 5);
            out.put(1, 5);
            out.put(15, 4);
            out.put(7, 3);
        }
        out.put(0, 2);  // scalefac_scale, count1table_select
        out.padTo(4 + 9);
        out.bytes.insert(out.bytes.end(), mainData.begin(), mainData.end());
        out.padTo(576);
        return out.bytes;
    };
    std::mt19937 random(21);
    std::vector<unsigned char> loud(200);
    for (auto& byte : loud) byte = static_cast<unsigned char>(random());
    std::vector<unsigned char> stream = frameOf(false, 1500, 288, loud);
    const auto empty = frameOf(true, 0, 0, {});
    for (int i = 0; i < 4; ++i) stream.insert(stream.end(), empty.begin(), empty.end());

    Layer3Fixture f;
    const DecodeSummary summary = f.decode(stream);
    EXPECT_EQ(summary.sampleRate, 8000u);
    ASSERT_EQ(summary.framesDecoded, 5u);
    const std::vector<std::int16_t>& samples = f.sink.samples[0];
    ASSERT_EQ(samples.size(), 5u * 576);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.begin() + 576, [](std::int16_t s) { return s != 0; }));
    // The inverse transforms carry a granule into the next, the synthesis
    // filter less than another.
    for (std::size_t i = 3 * 576; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
}

TEST(FrameDecoder, LayerChangesWithinAFile) {
    // Layer II frames, a Layer III frame, a Layer II frame again: each frame
    // decodes with its own layer's decoder.
    BitWriter layer2;
    HeaderFields h2{1, 2, 1, 8, 0, 0, 3, 0};  // 128 kbit/s, 417 bytes like the Layer III frame
    h2.write(layer2);
    layer2.padTo(4 + 413);
    const auto layer3 = layer3Frame(
        [](BitWriter& out) {
            out.put(0, 9);
            out.put(0, 5);
            out.put(0, 4);
            granule(out, 0, 0, false, 0);
            granule(out, 0, 0, false, 0);
        },
        {});
    std::vector<unsigned char> stream = layer2.bytes;
    stream.insert(stream.end(), layer2.bytes.begin(), layer2.bytes.end());
    stream.insert(stream.end(), layer3.begin(), layer3.end());
    stream.insert(stream.end(), layer2.bytes.begin(), layer2.bytes.end());
    Layer3Fixture f;
    const DecodeSummary summary = f.decode(stream);
    EXPECT_EQ(summary.layer, 2);
    EXPECT_EQ(summary.framesDecoded, 4u);
    EXPECT_EQ(f.sink.samples[0].size(), 4u * 1152);
}

TEST(FrameDecoder, ChannelModeChangesWithinAStream) {
    // The compliance stream changes mode every few frames: 10 mono, 10 dual
    // channel, 10 stereo, 80 joint stereo, 18 mono. It plays through in two
    // channels, the mono frames on both.
    FileDecoder decoder;
    ASSERT_EQ(decoder.open(testing::testDataPath("robustness/l3-he_mode.bit").c_str()), StreamError::None);
    ASSERT_EQ(decoder.channelCount(), 2u);
    testing::MemoryPcmSink sink;
    const DecodeSummary summary = decoder.decodeInto(sink);
    EXPECT_EQ(summary.channels, 2u);
    EXPECT_EQ(summary.framesDecoded + summary.framesSkipped, 128u);
    EXPECT_EQ(summary.framesSilent, 0u);
    ASSERT_EQ(sink.samples[0].size(), 1152u * summary.framesDecoded);
    ASSERT_EQ(sink.samples[1].size(), sink.samples[0].size());
    const auto frame = [&](std::uint64_t stream) { return (stream - summary.framesSkipped) * 1152; };
    const auto sameChannels = [&](std::uint64_t from, std::uint64_t to) {
        return std::equal(sink.samples[0].begin() + static_cast<std::ptrdiff_t>(frame(from)),
                          sink.samples[0].begin() + static_cast<std::ptrdiff_t>(frame(to)),
                          sink.samples[1].begin() + static_cast<std::ptrdiff_t>(frame(from)));
    };
    // The filters' memory carries the last stereo frame a little into the
    // first mono one.
    EXPECT_TRUE(sameChannels(std::max<std::uint64_t>(summary.framesSkipped, 1), 10));
    EXPECT_TRUE(sameChannels(111, 128));
    EXPECT_FALSE(sameChannels(12, 110));
    int peak = 0;
    for (const auto& channel : sink.samples) {
        for (const std::int16_t s : channel) peak = std::max(peak, std::abs(int{s}));
    }
    std::printf("l3-he_mode: %llu frames decoded, %llu skipped at the start, peak %d\n",
                static_cast<unsigned long long>(summary.framesDecoded),
                static_cast<unsigned long long>(summary.framesSkipped), peak);
    EXPECT_LT(peak, 32767);
}

}  // namespace
}  // namespace zenlith
