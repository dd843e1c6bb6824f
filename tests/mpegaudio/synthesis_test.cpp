// The synthesis filter against a direct evaluation of the standard's
// filter bank, and the conversion to 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "mpegaudio/mpeg_tables.h"
#include "mpegaudio/polyphase_filter.h"
#include "tests/mpegaudio/memory_pcm_sink.h"

namespace zenlith {
namespace {

// The standard's procedure, literally: a FIFO of 16 V vectors of 64, the
// vector U of 512, the window and the sums.
class ReferenceSynthesis {
public:
    // Turns one slot of 32 subband values into 32 samples. The result depends on the slots before
    // it through v_, so one object must be fed a stream's slots in order, without gaps.
    std::vector<double> slot(const double (&s)[32]) {
        // Runs from the top down so that each value is read before it is overwritten; the oldest
        // 64 values fall out and places 0 to 63 become free for the new vector.
        for (int i = 1023; i >= 64; --i) v_[i] = v_[i - 64];
        for (int i = 0; i < 64; ++i) {
            double sum = 0.0;
            // The cosine matrix that maps 32 subbands to 64 values. At i = 16 the angle is (2k +
            // 1) * pi / 2, whose cosine is 0 for every k, so v_[16] is about 0 whatever the input.
            for (int k = 0; k < 32; ++k) sum += std::cos((16 + i) * (2 * k + 1) * std::numbers::pi / 64.0) * s[k];
            v_[i] = sum;
        }
        double u[512];
        // Takes the first half of each even V vector and the second half of each odd one. For i =
        // 1, u[64..95] comes from v_[128..159] and u[96..127] from v_[224..255].
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 32; ++j) {
                u[64 * i + j] = v_[128 * i + j];
                u[64 * i + 32 + j] = v_[128 * i + 96 + j];
            }
        }
        std::vector<double> out(32, 0.0);
        for (int j = 0; j < 32; ++j) {
            // Each sample sums 16 windowed values that lie 32 apart: out[5] uses u[5], u[37] and
            // so on up to u[485].
            for (int i = 0; i < 16; ++i) out[j] += u[j + 32 * i] * tables::kSynthesisWindow[j + 32 * i];
        }
        return out;
    }

private:
    // Newest vector first. The zeros stand for silence before the first slot, the same start the
    // comparison expects of a newly built filter.
    double v_[1024] = {};
};

const PolyphaseFilter::Kernel kKernels[] = {PolyphaseFilter::Kernel::Scalar,
                                            PolyphaseFilter::Kernel::Sse2,
                                            PolyphaseFilter::Kernel::Avx2};

TEST(PolyphaseFilter, MatchesTheStandardFilterBank) {
    for (const PolyphaseFilter::Kernel kernel : kKernels) {
        if (!PolyphaseFilter::supports(kernel)) continue;
        // Seeded inside the loop, so every kernel is measured on the same input.
        std::mt19937 random(7);
        std::normal_distribution<double> value(0.0, 0.2);
        // Built for channel 1, so that output sent to the wrong channel shows up: samples[0] must
        // stay empty below.
        PolyphaseFilter filter(1, 32768.0f, kernel);
        ReferenceSynthesis reference;
        testing::MemoryPcmSink sink;
        std::vector<double> expected;
        for (int slot = 0; slot < 64; ++slot) {
            double s[32];
            float subbands[32];
            // The single-subband slots are 3, 19, 35 and 51, and they excite subbands 0, 1, 2 and
            // 3 in turn, since slot / 16 picks the subband.
            for (int k = 0; k < 32; ++k) {
                // Now and then a slot with one subband only, like an impulse.
                subbands[k] = static_cast<float>(slot % 16 == 3 ? (k == slot / 16 ? 0.9 : 0.0) : value(random));
                // Copied back from the float, not from the drawn double, so that both filters
                // start from exactly the same value and the rounding to float does not count as an
                // error.
                s[k] = subbands[k];
            }
            for (double x : reference.slot(s)) expected.push_back(x * 32768.0);
            filter.synthesize(subbands, sink);
        }
        ASSERT_TRUE(sink.samples[0].empty());
        ASSERT_EQ(sink.samples[1].size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The reference has no 16-bit limit, so its loud samples must be clamped before they
            // can be compared. The tolerance of 1.0 then leaves room for rounding to an integer,
            // up to 0.5, and for single-precision arithmetic.
            const double clamped = std::clamp(expected[i], -32768.0, 32767.0);
            ASSERT_NEAR(sink.samples[1][i], clamped, 1.0) << "sample " << i;
        }
    }
}

// The vector kernels against the scalar one on random input, loud enough to
// clip now and then, in every shape the layer decoders hand over: single
// slots, slot by slot rows, subband by subband rows with a short last block.
TEST(PolyphaseFilter, VectorKernelsGiveTheScalarSamples) {
    struct Call {
        unsigned slots;
        bool subbandMajor;  // subband b of slot k at b * slots + k, else k * 32 + b
    };
    // One round is 104 slots, so the 20 rounds give 2080 slots, or 66560 samples, per kernel. The
    // uneven lengths make calls begin at varying points of the filter's history.
    const Call calls[] = {{1, false}, {3, false}, {18, true}, {5, true},  {36, false},
                          {2, true},  {12, false}, {9, true}, {1, true}, {17, true}};
    for (const PolyphaseFilter::Kernel kernel : {PolyphaseFilter::Kernel::Sse2,
                                                 PolyphaseFilter::Kernel::Avx2}) {
        if (!PolyphaseFilter::supports(kernel)) continue;
        std::mt19937 random(11);
        std::normal_distribution<float> value(0.0f, 0.35f);
        // Both filters live through all rounds, so history left by one call shape is carried into
        // the next, and a wrong update shows in later samples even if the call itself came out
        // right.
        PolyphaseFilter scalar(0, 32768.0f, PolyphaseFilter::Kernel::Scalar);
        PolyphaseFilter vector(0, 32768.0f, kernel);
        ASSERT_EQ(vector.kernel(), kernel);
        testing::MemoryPcmSink scalarOut;
        testing::MemoryPcmSink vectorOut;
        for (int round = 0; round < 20; ++round) {
            for (const Call& call : calls) {
                std::vector<float> subbands(32 * call.slots);
                for (float& v : subbands) v = value(random);
                // The two strides describe the layouts given in Call. With 5 slots, subband 2 of
                // slot 3 lies at 2 * 5 + 3 = 13 when subband-major, and at 3 * 32 + 2 = 98
                // otherwise.
                const std::size_t subbandStride = call.subbandMajor ? call.slots : 1;
                const std::size_t slotStride = call.subbandMajor ? 1 : 32;
                scalar.synthesize(subbands.data(), call.slots, subbandStride, slotStride, scalarOut);
                vector.synthesize(subbands.data(), call.slots, subbandStride, slotStride, vectorOut);
            }
        }
        ASSERT_EQ(scalarOut.samples[0].size(), vectorOut.samples[0].size());
        bool clipped = false;
        for (std::size_t i = 0; i < scalarOut.samples[0].size(); ++i) {
            // Equality is exact here, unlike the tolerance against the reference: a vector kernel
            // must round and clamp to the very same integers as the scalar one.
            ASSERT_EQ(vectorOut.samples[0][i], scalarOut.samples[0][i]) << "sample " << i;
            clipped = clipped || scalarOut.samples[0][i] == 32767 || scalarOut.samples[0][i] == -32768;
        }
        // Guards the test itself: if the input never reached the limits, the clamping of the
        // kernels would go uncompared.
        EXPECT_TRUE(clipped);
    }
}

TEST(PolyphaseFilter, SilenceAndHistoryColumns) {
    PolyphaseFilter filter(0, 32768.0f);
    // The column starts at the last one, so that the first slot advances it to 0; the same step
    // switches the current buffer, as the checks after the first call show.
    EXPECT_EQ(filter.historyColumn(), PolyphaseFilter::kColumns - 1);
    EXPECT_TRUE(filter.firstBufferCurrent());
    testing::MemoryPcmSink sink;
    const float silence[32] = {};
    filter.synthesize(silence, sink);
    EXPECT_EQ(filter.historyColumn(), 0u);
    EXPECT_FALSE(filter.firstBufferCurrent());
    for (int i = 0; i < 20; ++i) filter.synthesize(silence, sink);
    ASSERT_EQ(sink.samples[0].size(), 21u * 32);
    for (std::int16_t sample : sink.samples[0]) EXPECT_EQ(sample, 0);
}

TEST(PolyphaseFilter, RoundsHalvesAwayFromZeroAndClamps) {
    const struct {
        double value;
        std::int16_t expected;
    } cases[] = {
        {0.0, 0},           {0.5, 1},          {-0.5, -1},          {0.49, 0},
        {1.5, 2},           {-2.5, -3},        {-2.49, -2},         {32767.4, 32767},
        {32767.6, 32767},   {40000.0, 32767},  {-32768.4, -32768},  {-32767.6, -32768},
        {-40000.0, -32768}, {1e30, 32767},     {-1e30, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
    };
    float values[32] = {};
    std::int16_t pcm[32];
    for (const auto& c : cases) {
        // Only place 5 changes from case to case; the other 31 values stay 0.
        values[5] = static_cast<float>(c.value);
        PolyphaseFilter::toPcm(values, pcm);
        EXPECT_EQ(pcm[5], c.expected) << c.value;
    }
    values[0] = std::numeric_limits<float>::quiet_NaN();
    PolyphaseFilter::toPcm(values, pcm);  // any value, but a defined one
    EXPECT_GE(pcm[0], -32768);
}

// ReferenceSynthesis reads its window from this same table, so its results are only as good as the
// table. These fixed numbers check the table on its own, at both ends and in the middle, including
// the opposite signs of entries 1 and 511.
TEST(SynthesisWindow, HoldsTheStandardCoefficients) {
    EXPECT_DOUBLE_EQ(tables::kSynthesisWindow[0], 0.0);
    EXPECT_DOUBLE_EQ(tables::kSynthesisWindow[1], -0.000015259);
    EXPECT_DOUBLE_EQ(tables::kSynthesisWindow[256], 1.144989014);
    EXPECT_DOUBLE_EQ(tables::kSynthesisWindow[511], 0.000015259);
}

}  // namespace
}  // namespace zenlith
