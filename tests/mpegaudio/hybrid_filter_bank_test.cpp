// The Layer III hybrid filter bank against the standard's formulas evaluated
// directly, and its vector kernels against the scalar one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "mpegaudio/hybrid_filter_bank.h"

namespace zenlith {
namespace {

using Blocks = HybridFilterBank::Blocks;

// Alias reduction, inverse transforms, windows, overlap-add and frequency
// inversion as the standard writes them, in double precision.
class ReferenceBank {
public:
    void granule(std::vector<double> lines, Blocks blocks, double (&slots)[18][32]) {
        static constexpr double kAlias[8] = {-0.6,   -0.535, -0.33,   -0.185,
                                             -0.095, -0.041, -0.0142, -0.0037};
        const unsigned longSubbands = std::min(blocks.firstShort, 32u);
        for (unsigned b = 0; b + 1 < longSubbands; ++b) {
            for (unsigned k = 0; k < 8; ++k) {
                const double cs = 1.0 / std::sqrt(1.0 + kAlias[k] * kAlias[k]);
                const double ca = kAlias[k] * cs;
                double& u = lines[18 * b + 17 - k];
                double& d = lines[18 * (b + 1) + k];
                const double up = u * cs - d * ca;
                d = d * cs + u * ca;
                u = up;
            }
        }
        const double pi = std::numbers::pi;
        for (unsigned b = 0; b < 32; ++b) {
            const double* x = lines.data() + 18 * b;
            double out[36] = {};
            if (b < longSubbands) {
                const unsigned type =
                    blocks.mixed && b < HybridFilterBank::mixedLongSubbands(blocks) ? 0 : blocks.longType;
                for (int k = 0; k < 36; ++k) {
                    double sum = 0.0;
                    for (int m = 0; m < 18; ++m)
                        sum += x[m] * std::cos(pi / 72.0 * (2 * k + 1 + 18) * (2 * m + 1));
                    out[k] = sum * window(type, k);
                }
            } else {
                for (int w = 0; w < 3; ++w) {
                    for (int i = 0; i < 12; ++i) {
                        double sum = 0.0;
                        for (int m = 0; m < 6; ++m)
                            sum +=
                                x[w + 3 * m] * std::cos(pi / 24.0 * (2 * i + 1 + 6) * (2 * m + 1));
                        out[6 + 6 * w + i] += sum * std::sin(pi / 12.0 * (i + 0.5));
                    }
                }
            }
            for (int k = 0; k < 18; ++k) {
                const double value = out[k] + overlap_[b][k];
                slots[k][b] = (b & 1) && (k & 1) ? -value : value;
                overlap_[b][k] = out[18 + k];
            }
        }
    }

private:
    static double window(unsigned type, int i) {
        const double pi = std::numbers::pi;
        const double rise = std::sin(pi / 36.0 * (i + 0.5));
        // The start window rises over 0..17, stays at 1 to 23, falls over 24..29 and is 0 from 30,
        // leaving room for the short windows that follow. Type 3 is its mirror image.
        if (type == 1)
            return i < 18   ? rise
                   : i < 24 ? 1.0
                   : i < 30 ? std::sin(pi / 12.0 * (i - 18 + 0.5))
                            : 0.0;
        if (type == 3)
            return i < 6 ? 0.0 : i < 12 ? std::sin(pi / 12.0 * (i - 6 + 0.5)) : i < 18 ? 1.0 : rise;
        return rise;
    }

    // Second half of each subband's last output; zero at first, so the first granule has nothing
    // added.
    double overlap_[32][18] = {};
};

// Every kind of granule, in an order that joins each kind to others.
const Blocks kGranules[] = {
    {0, 32, false},  // long
    {1, 32, false},  // start
    {0, 0, false},   // short
    {3, 32, false},  // stop
    {0, 2, true},    // mixed, short above subband 1
    {2, 4, true},    // mixed at 8 kHz, short above subband 3
    {0, 0, false},
    {1, 32, true},  // window switching with the mixed flag: long subbands of two windows
    {3, 32, true},
    {0, 32, false},
};

// Random lines, with silent subbands here and there and, in most granules, a
// silent top as real granules have.
std::vector<float> randomLines(std::mt19937& random, unsigned granule) {
    std::normal_distribution<float> value(0.0f, 1.0f);
    std::bernoulli_distribution silent(0.3);
    std::vector<float> lines(576);
    // Granule 0 has no silent top, granule 1 is silent from subband 12, granule 2 from 13; the
    // start stays within 11..30 when it is not 32.
    const unsigned silentFrom = granule % 3 == 0 ? 32 : 11 + granule % 20;
    for (unsigned b = 0; b < 32; ++b) {
        const bool quiet = b >= silentFrom || silent(random);
        for (unsigned k = 0; k < 18; ++k) lines[18 * b + k] = quiet ? 0.0f : value(random);
    }
    return lines;
}

TEST(HybridFilterBank, MatchesTheStandardTransforms) {
    std::mt19937 random(5);
    HybridFilterBank bank(HybridFilterBank::Kernel::Scalar);
    ReferenceBank reference;
    // Both banks live through all rounds, so the last kind of granule is also joined to the first.
    for (int round = 0; round < 3; ++round) {
        for (unsigned g = 0; g < std::size(kGranules); ++g) {
            const std::vector<float> input = randomLines(random, g);
            alignas(32) HybridFilterBank::Lines lines = {};
            std::copy(input.begin(), input.end(), lines);
            float slots[18][32];
            bank.process(lines, kGranules[g], slots);
            double expected[18][32];
            reference.granule(std::vector<double>(input.begin(), input.end()), kGranules[g],
                              expected);
            for (unsigned k = 0; k < 18; ++k) {
                for (unsigned b = 0; b < 32; ++b) {
                    ASSERT_NEAR(slots[k][b], expected[k][b], 2e-5)
                        << "granule " << g << ", slot " << k << ", subband " << b;
                }
            }
        }
    }
}

TEST(HybridFilterBank, VectorKernelsGiveTheScalarValues) {
    for (const auto kernel : {HybridFilterBank::Kernel::Sse2, HybridFilterBank::Kernel::Avx2}) {
        if (!supportsKernel(kernel)) continue;
        std::mt19937 random(9);
        HybridFilterBank scalar(HybridFilterBank::Kernel::Scalar);
        HybridFilterBank vector(kernel);
        // A bank that fell back to the scalar kernel would pass by being compared with its equal.
        ASSERT_EQ(vector.kernel(), kernel);
        for (int round = 0; round < 20; ++round) {
            for (unsigned g = 0; g < std::size(kGranules); ++g) {
                // Adding the round shifts the silent top, so a kind of block meets different ones:
                // kind 0 has none in round 0 and starts at subband 12 in round 1.
                const std::vector<float> input = randomLines(random, g + round);
                alignas(32) HybridFilterBank::Lines scalarLines = {};
                alignas(32) HybridFilterBank::Lines vectorLines = {};
                std::copy(input.begin(), input.end(), scalarLines);
                std::copy(input.begin(), input.end(), vectorLines);
                float scalarSlots[18][32];
                float vectorSlots[18][32];
                scalar.process(scalarLines, kGranules[g], scalarSlots);
                vector.process(vectorLines, kGranules[g], vectorSlots);
                for (unsigned k = 0; k < 18; ++k) {
                    for (unsigned b = 0; b < 32; ++b) {
                        // Exact equality, unlike the tolerance against the reference: a vector
                        // kernel must round as the scalar one does, so even a reordered addition
                        // can fail here.
                        ASSERT_EQ(vectorSlots[k][b], scalarSlots[k][b])
                            << "round " << round << ", granule " << g << ", slot " << k
                            << ", subband " << b;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zenlith
