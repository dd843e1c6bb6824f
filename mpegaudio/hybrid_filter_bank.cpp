#include "mpegaudio/hybrid_filter_bank.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "mpegaudio/float_lanes.h"

namespace zenlith {

namespace {

using lanes::Float4;
using lanes::Float8;
using lanes::Lanes;

// The constants of the fast transforms and the windows with the signs of the
// transforms' unfolding folded in.
//
// The 36-point inverse transform is an 18-point DCT-IV, unfolded by its
// symmetries; the 12-point one of short blocks a 6-point DCT-IV. A DCT-IV of
// N points is computed through a complex DFT of N / 2 points: z[n] = (x[2n]
// + i x[N - 1 - 2n]) e^(-i pi (n + 1/4) / N), Z its DFT, and then y[2k] =
// Re(Z[k] e^(-i pi k / N)) and y[N - 1 - 2k] = -Im(Z[k] e^(-i pi k / N)). It is
// as accurate as the direct sums; the DFT of 9 points is two rounds of
// 3-point DFTs.
struct TransformTables {
    float preRe18[9], preIm18[9];              // e^(-i pi (n + 1/4) / 18)
    float postRe18[9], postIm18[9];            // e^(-i pi k / 18)
    float twiddleRe9[3][3], twiddleIm9[3][3];  // e^(-2 pi i a b / 9)
    float preRe6[3], preIm6[3];                // e^(-i pi (n + 1/4) / 6)
    float postRe6[3], postIm6[3];              // e^(-i pi k / 6)
    float sin60 = 0.0f;                        // sqrt(3) / 2
    // Windows of block types 0, 1, 3 by output, negated where the unfolding
    // takes the negative of the DCT-IV (outputs 9..35), and the short window
    // likewise (outputs 3..11).
    float longWindow[4][36];
    float shortWindow[12];
    float aliasCs[8];
    float aliasCa[8];

    TransformTables() {
        const double pi = 3.14159265358979323846;
        auto unit = [](double angle, float& re, float& im) {
            re = static_cast<float>(std::cos(angle));
            im = static_cast<float>(std::sin(angle));
        };
        for (int n = 0; n < 9; ++n) {
            unit(-pi * (n + 0.25) / 18.0, preRe18[n], preIm18[n]);
            unit(-pi * n / 18.0, postRe18[n], postIm18[n]);
        }
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                unit(-2.0 * pi * a * b / 9.0, twiddleRe9[a][b], twiddleIm9[a][b]);
            }
        }
        for (int n = 0; n < 3; ++n) {
            unit(-pi * (n + 0.25) / 6.0, preRe6[n], preIm6[n]);
            unit(-pi * n / 6.0, postRe6[n], postIm6[n]);
        }
        sin60 = static_cast<float>(std::sqrt(3.0) / 2.0);

        for (int i = 0; i < 36; ++i) {
            const double rise = std::sin(pi / 36.0 * (i + 0.5));
            const double type[4] = {
                rise,
                // Start block: long rise, flat, short fall, silence.
                i < 18   ? rise
                : i < 24 ? 1.0
                : i < 30 ? std::sin(pi / 12.0 * (i - 18 + 0.5))
                         : 0.0,
                0.0,  // short blocks have a window of their own
                // Stop block: silence, short rise, flat, long fall.
                i < 6    ? 0.0
                : i < 12 ? std::sin(pi / 12.0 * (i - 6 + 0.5))
                : i < 18 ? 1.0
                         : rise,
            };
            for (int t = 0; t < 4; ++t) {
                const auto w = static_cast<float>(type[t]);
                longWindow[t][i] = i < 9 ? w : -w;
            }
        }
        for (int i = 0; i < 12; ++i) {
            const auto w = static_cast<float>(std::sin(pi / 12.0 * (i + 0.5)));
            shortWindow[i] = i < 3 ? w : -w;
        }

        static constexpr double kAlias[8] = {-0.6,   -0.535, -0.33,   -0.185,
                                             -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i) {
            const double norm = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
            aliasCs[i] = static_cast<float>(1.0 / norm);
            aliasCa[i] = static_cast<float>(kAlias[i] / norm);
        }
    }
};

const TransformTables& transformTables() {
    static const TransformTables instance;
    return instance;
}

// Alias reduction at the first boundaries between subbands: the butterflies
// of lines 18 b + 17 - k and 18 (b + 1) + k, k = 0..7, a vector at a time.
template <typename V>
ZENLITH_INLINE void reduceAliases(float* x, unsigned boundaries, const TransformTables& t) {
    using Ops = Lanes<V>;
    constexpr unsigned L = Ops::kCount;
    for (unsigned b = 0; b < boundaries; ++b) {
        for (unsigned k = 0; k < 8; k += L) {
            float* up = x + 18 * b + 18 - k - L;
            float* down = x + 18 * (b + 1) + k;
            const V u = Ops::reverse(Ops::load(up));
            const V d = Ops::load(down);
            const V cs = Ops::load(t.aliasCs + k);
            const V ca = Ops::load(t.aliasCa + k);
            Ops::store(up, Ops::reverse(u * cs - d * ca));
            Ops::store(down, d * cs + u * ca);
        }
    }
}

template <typename V>
struct Complex {
    V re;
    V im;
};

template <typename V>
ZENLITH_INLINE Complex<V> times(Complex<V> a, float re, float im) {
    return {a.re * re - a.im * im, a.re * im + a.im * re};
}

// The 3-point DFT of a, b, c.
template <typename V>
ZENLITH_INLINE void dft3(Complex<V> a, Complex<V> b, Complex<V> c, Complex<V>& x0, Complex<V>& x1,
                         Complex<V>& x2, float sin60) {
    const Complex<V> sum{b.re + c.re, b.im + c.im};
    const Complex<V> difference{b.re - c.re, b.im - c.im};
    x0 = {a.re + sum.re, a.im + sum.im};
    const Complex<V> middle{a.re - sum.re * 0.5f, a.im - sum.im * 0.5f};
    const V re = difference.re * sin60;
    const V im = difference.im * sin60;
    x1 = {middle.re + im, middle.im - re};
    x2 = {middle.re - im, middle.im + re};
}

// The 18-point DCT-IV, c[k] = sum x[n] cos(pi (2n + 1) (2k + 1) / 72).
template <typename V>
ZENLITH_INLINE void dct4of18(const V* x, V (&c)[18], const TransformTables& t) {
    Complex<V> z[9];
    for (int n = 0; n < 9; ++n)
        z[n] = times(Complex<V>{x[2 * n], x[17 - 2 * n]}, t.preRe18[n], t.preIm18[n]);
    // DFT of 9 points, n = 3 n1 + n2 and k = k1 + 3 k2: 3-point DFTs over
    // n1, twiddles, 3-point DFTs over n2.
    Complex<V> inner[3][3];
    for (int n2 = 0; n2 < 3; ++n2) {
        dft3(z[n2], z[3 + n2], z[6 + n2], inner[n2][0], inner[n2][1], inner[n2][2], t.sin60);
    }
    for (int n2 = 1; n2 < 3; ++n2) {
        for (int k1 = 1; k1 < 3; ++k1) {
            inner[n2][k1] = times(inner[n2][k1], t.twiddleRe9[n2][k1], t.twiddleIm9[n2][k1]);
        }
    }
    Complex<V> spectrum[9];
    for (int k1 = 0; k1 < 3; ++k1) {
        dft3(inner[0][k1], inner[1][k1], inner[2][k1], spectrum[k1], spectrum[k1 + 3],
             spectrum[k1 + 6], t.sin60);
    }
    c[0] = spectrum[0].re;
    c[17] = -spectrum[0].im;
    for (int k = 1; k < 9; ++k) {
        const Complex<V> u = times(spectrum[k], t.postRe18[k], t.postIm18[k]);
        c[2 * k] = u.re;
        c[17 - 2 * k] = -u.im;
    }
}

// The 6-point DCT-IV, c[k] = sum x[3n] cos(pi (2n + 1) (2k + 1) / 24), of
// one window of a short block (its lines are every third one).
template <typename V>
ZENLITH_INLINE void dct4of6(const V* x, V (&c)[6], const TransformTables& t) {
    Complex<V> z[3];
    for (int n = 0; n < 3; ++n)
        z[n] = times(Complex<V>{x[6 * n], x[15 - 6 * n]}, t.preRe6[n], t.preIm6[n]);
    Complex<V> spectrum[3];
    dft3(z[0], z[1], z[2], spectrum[0], spectrum[1], spectrum[2], t.sin60);
    c[0] = spectrum[0].re;
    c[5] = -spectrum[0].im;
    for (int k = 1; k < 3; ++k) {
        const Complex<V> u = times(spectrum[k], t.postRe6[k], t.postIm6[k]);
        c[2 * k] = u.re;
        c[5 - 2 * k] = -u.im;
    }
}

// Where output k of a long block's inverse transform, k = 0..35, and output i
// of a short one's, i = 0..11, take their DCT-IV value from (the windows
// carry the signs).
constexpr int longSource(int k) {
    return k < 9 ? k + 9 : k < 27 ? 26 - k : k - 27;
}
constexpr int shortSource(int i) {
    return i < 3 ? i + 3 : i < 9 ? 8 - i : i - 9;
}

// One kind of transform for the subbands of a group of lanes.
enum class Kind { LongType0, Long, Short };

// Slot k of a group of lanes, with the odd subbands' odd outputs negated.
template <typename V>
ZENLITH_INLINE void putSlot(float (*slots)[32], unsigned k, unsigned b0, V sum, V inversion) {
    Lanes<V>::store(slots[k] + b0, (k & 1) ? sum * inversion : sum);
}

// A group of subbands, one a lane, of the same kind: slot k is the transform's
// output k plus the overlap; outputs 18..35 become the overlap.
template <typename V>
ZENLITH_INLINE void transformGroup(const V* x, Kind kind, unsigned longType, V inversion,
                                   float (*overlap)[32], float (*slots)[32], unsigned b0,
                                   const TransformTables& t) {
    using Ops = Lanes<V>;
    if (kind != Kind::Short) {
        V c[18];
        dct4of18(x, c, t);
        const float* w = t.longWindow[kind == Kind::LongType0 ? 0 : longType & 3];
#pragma GCC unroll 18
        for (unsigned k = 0; k < 18; ++k) {
            putSlot(slots, k, b0, c[longSource(k)] * w[k] + Ops::load(overlap[k] + b0), inversion);
            Ops::store(overlap[k] + b0, c[longSource(18 + k)] * w[18 + k]);
        }
        return;
    }
    // The windows' outputs y, 12 each, lie at 6, 12 and 18 on: slots 0..5
    // are the overlap alone, outputs 30..35 are silent.
    V y[3][12];
#pragma GCC unroll 18
    for (unsigned window = 0; window < 3; ++window) {
        V c[6];
        dct4of6(x + window, c, t);
#pragma GCC unroll 18
        for (unsigned i = 0; i < 12; ++i) y[window][i] = c[shortSource(i)] * t.shortWindow[i];
    }
#pragma GCC unroll 18
    for (unsigned k = 0; k < 6; ++k) putSlot(slots, k, b0, Ops::load(overlap[k] + b0), inversion);
#pragma GCC unroll 18
    for (unsigned k = 6; k < 12; ++k)
        putSlot(slots, k, b0, y[0][k - 6] + Ops::load(overlap[k] + b0), inversion);
#pragma GCC unroll 18
    for (unsigned k = 12; k < 18; ++k) {
        putSlot(slots, k, b0, (y[0][k - 6] + y[1][k - 12]) + Ops::load(overlap[k] + b0), inversion);
    }
#pragma GCC unroll 18
    for (unsigned k = 0; k < 6; ++k) Ops::store(overlap[k] + b0, y[1][k + 6] + y[2][k]);
#pragma GCC unroll 18
    for (unsigned k = 6; k < 12; ++k) Ops::store(overlap[k] + b0, y[2][k]);
#pragma GCC unroll 18
    for (unsigned k = 12; k < 18; ++k) Ops::store(overlap[k] + b0, V{});
}

template <typename V>
ZENLITH_INLINE void processLanes(float* lines, HybridFilterBank::Blocks blocks,
                                 float (*overlap)[32], float (*slots)[32]) {
    using Ops = Lanes<V>;
    using I = typename Ops::Int;
    constexpr unsigned L = Ops::kCount;
    const TransformTables& t = transformTables();
    const unsigned firstShort = blocks.firstShort < 32 ? blocks.firstShort : 32;
    reduceAliases<V>(lines, firstShort > 0 ? firstShort - 1 : 0, t);
    const unsigned type0Below = blocks.mixed ? HybridFilterBank::mixedLongSubbands(blocks) : 0;
    auto kindOf = [&](unsigned b) {
        return b >= firstShort ? Kind::Short : b < type0Below ? Kind::LongType0 : Kind::Long;
    };

    for (unsigned b0 = 0; b0 < 32; b0 += L) {
        // x[m] holds line m of subbands b0.. in its lanes (rows past 17 unused).
        V x[(18 + L - 1) / L * L];
        for (unsigned m0 = 0; m0 < 18; m0 += L) {
            V rows[L];
            for (unsigned lane = 0; lane < L; ++lane)
                rows[lane] = Ops::load(lines + 18 * (b0 + lane) + m0);
            Ops::transpose(rows);
            for (unsigned i = 0; i < L; ++i) x[m0 + i] = rows[i];
        }
        // Odd subbands change the sign of their odd outputs.
        alignas(32) float signs[L];
        for (unsigned lane = 0; lane < L; ++lane) signs[lane] = ((b0 + lane) & 1) ? -1.0f : 1.0f;
        const V inversion = Ops::load(signs);

        I bits{};
        for (unsigned m = 0; m < 18; ++m) bits |= std::bit_cast<I>(x[m]);
        bits &= 0x7FFFFFFF;
        alignas(32) std::int32_t bitLanes[L];
        std::memcpy(bitLanes, &bits, sizeof bits);
        std::int32_t any = 0;
        for (unsigned lane = 0; lane < L; ++lane) any |= bitLanes[lane];
        if (any == 0) {
            // The transform of silence is silence: only the overlap comes out.
            for (unsigned k = 0; k < 18; ++k) {
                const V saved = Ops::load(overlap[k] + b0);
                Ops::store(slots[k] + b0, (k & 1) ? saved * inversion : saved);
                Ops::store(overlap[k] + b0, V{});
            }
            continue;
        }

        // The kinds only ever rise with the subband.
        const Kind kind = kindOf(b0);
        if (kind == kindOf(b0 + L - 1)) {
            transformGroup<V>(x, kind, blocks.longType, inversion, overlap, slots, b0, t);
            continue;
        }
        // Lanes of different kinds in one vector (the first subbands of a
        // mixed block): each kind on all lanes, each lane taking its own.
        alignas(32) float kindSlots[18][32];
        alignas(32) float kindOverlap[18][32];
        for (const Kind each : {Kind::LongType0, Kind::Long, Kind::Short}) {
            for (unsigned k = 0; k < 18; ++k)
                std::memcpy(kindOverlap[k], overlap[k] + b0, L * sizeof(float));
            transformGroup<V>(x, each, blocks.longType, inversion, kindOverlap, kindSlots, 0, t);
            for (unsigned lane = 0; lane < L; ++lane) {
                if (kindOf(b0 + lane) != each) continue;
                for (unsigned k = 0; k < 18; ++k) {
                    slots[k][b0 + lane] = kindSlots[k][lane];
                    overlap[k][b0 + lane] = kindOverlap[k][lane];
                }
            }
        }
    }
}

void processScalar(float* lines, HybridFilterBank::Blocks blocks, float (*overlap)[32],
                   float (*slots)[32]) {
    processLanes<float>(lines, blocks, overlap, slots);
}

void processSse2(float* lines, HybridFilterBank::Blocks blocks, float (*overlap)[32],
                 float (*slots)[32]) {
    processLanes<Float4>(lines, blocks, overlap, slots);
}

ZENLITH_AVX2_TARGET void processAvx2(float* lines, HybridFilterBank::Blocks blocks,
                                     float (*overlap)[32], float (*slots)[32]) {
    processLanes<Float8>(lines, blocks, overlap, slots);
}

}  // namespace

HybridFilterBank::HybridFilterBank() : HybridFilterBank(bestKernel()) {}

HybridFilterBank::HybridFilterBank(Kernel kernel)
    : kernel_(supportsKernel(kernel) ? kernel : Kernel::Scalar) {
    transformTables();  // computed once, before the first granule
}

void HybridFilterBank::process(Lines& lines, Blocks blocks, float (*slots)[32]) {
    switch (kernel_) {
        case Kernel::Scalar:
            processScalar(lines, blocks, overlap_, slots);
            break;
        case Kernel::Sse2:
            processSse2(lines, blocks, overlap_, slots);
            break;
        case Kernel::Avx2:
            processAvx2(lines, blocks, overlap_, slots);
            break;
    }
}

}  // namespace zenlith
