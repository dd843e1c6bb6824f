#pragma once

#include <cstdint>

namespace zenlith {

// Tables of Layer III decoding that are computed once at start-up.
struct Layer3Tables {
    static constexpr int kPowerCount = 8207;  // every magnitude Huffman decoding can give
    static constexpr int kGainCount = 128;    // covers every exponent a damaged stream can form

    float power[kPowerCount];  // |v|^(4/3)
    float gain[kGainCount];    // 2^(-k/2)
    // Intensity stereo, full sample rates: left and right factors by position.
    float intensityLeft[16];
    float intensityRight[16];
    // Half sample rates: io^k by intensity scale bit, for k = 0..31.
    float lsfIntensity[2][32];
    // Count-1 quadruples, tables A and B, by the next kQuadBits bits: the
    // code's length with its sign bits, and its four values v, w, x, y (each
    // -1, 0 or 1) as an index of quadValues.
    static constexpr unsigned kQuadBits = 10;  // the longest code, 6 bits, and four signs
    struct QuadCode {
        std::uint8_t length;
        std::uint8_t values;
    };
    QuadCode quadCodes[2][1 << kQuadBits];
    alignas(16) float quadValues[81][4];

    static const Layer3Tables& get();

private:
    Layer3Tables();
};

}  // namespace zenlith
