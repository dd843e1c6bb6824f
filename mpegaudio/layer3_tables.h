#pragma once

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

    static const Layer3Tables& get();

private:
    Layer3Tables();
};

}  // namespace zenlith
