#pragma once

namespace zenlith {

// Tables of Layer III decoding that are computed once at start-up.
struct Layer3Tables {
    static constexpr int kPowerCount = 8207;  // every magnitude Huffman decoding can give
    static constexpr int kGainCount = 128;    // covers every exponent a damaged stream can form

    float power[kPowerCount];  // |v|^(4/3)
    float gain[kGainCount];    // 2^(-k/2)
    float aliasCs[8];
    float aliasCa[8];
    // Intensity stereo, full sample rates: left and right factors by position.
    float intensityLeft[16];
    float intensityRight[16];
    // Half sample rates: io^k by intensity scale bit, for k = 0..31.
    float lsfIntensity[2][32];
    // Inverse transforms: the 18-point cosine kernel (type IV) and the 6-point
    // one of short blocks, and the windows of block types 0..3 (type 2 is the
    // 12-point short window).
    // Rows padded with zeros to a multiple of eight for wide vector units.
    alignas(32) float kernel18[18][24];
    alignas(32) float kernel6[6][8];
    float window[4][36];

    static const Layer3Tables& get();

private:
    Layer3Tables();
};

}  // namespace zenlith
