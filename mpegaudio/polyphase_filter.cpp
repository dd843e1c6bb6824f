#include "mpegaudio/polyphase_filter.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "mpegaudio/float_lanes.h"
#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

using lanes::Float4;
using lanes::Float8;
using lanes::Int4;
using lanes::Int8;
using lanes::Lanes;
typedef std::int16_t Short4 __attribute__((vector_size(8)));
typedef std::int16_t Short8 __attribute__((vector_size(16)));

// Shared constants: the factors of the five stages of the fast 32-point cosine
// transform, 1 / (2 cos((2i + 1) pi / 2n)) for n = 32, 16, 8, 4, 2, and the
// synthesis window, entry j + 32 k holding D[j + 32 k].
struct SynthesisTables {
    float stage32[16];
    float stage16[8];
    float stage8[4];
    float stage4[2];
    float stage2[1];
    alignas(32) float window[512];

    SynthesisTables() {
        fill(stage32, 32);
        fill(stage16, 16);
        fill(stage8, 8);
        fill(stage4, 4);
        fill(stage2, 2);
        for (int i = 0; i < 512; ++i) window[i] = static_cast<float>(tables::kSynthesisWindow[i]);
    }

    template <int Count>
    static void fill(float (&stage)[Count], int n) {
        const long double pi = 3.141592653589793238462643383279502884L;
        for (int i = 0; i < Count; ++i) {
            stage[i] = static_cast<float>(1.0L / (2.0L * std::cos((2 * i + 1) * pi / (2 * n))));
        }
    }
};

const SynthesisTables& synthesisTables() {
    static const SynthesisTables instance;
    return instance;
}

// Unnormalised DCT-II, X[i] = sum x[k] cos(pi i (2k + 1) / 2N), by Lee's
// recursive split into sums and scaled differences; stages[0] holds the
// factors of this size, the rest those below. Each lane is one slot.
template <int N, typename V>
ZENLITH_INLINE void dct(const V* x, V* out, const float* const* stages) {
    if constexpr (N == 1) {
        out[0] = x[0];
    } else {
        constexpr int H = N / 2;
        const float* factors = stages[0];
        V a[H];
        V b[H];
        for (int k = 0; k < H; ++k) {
            a[k] = x[k] + x[N - 1 - k];
            b[k] = (x[k] - x[N - 1 - k]) * factors[k];
        }
        V evens[H];
        V odds[H];
        dct<H>(a, evens, stages + 1);
        dct<H>(b, odds, stages + 1);
        for (int i = 0; i < H - 1; ++i) {
            out[2 * i] = evens[i];
            out[2 * i + 1] = odds[i] + odds[i + 1];
        }
        out[N - 2] = evens[H - 1];
        out[N - 1] = odds[H - 1];
    }
}

// The transform of a block, a function of its own for each lane type: inlined
// into the block's function, its straight-line code and the loops around it,
// unrolled together, took clang minutes with the sanitizers' checks in, and
// the call costs nothing beside the transform.
template <typename V>
ZENLITH_INLINE void transformLanes(const V (&x)[32], V (&y)[32]) {
    const SynthesisTables& t = synthesisTables();
    const float* const stages[5] = {t.stage32, t.stage16, t.stage8, t.stage4, t.stage2};
    dct<32>(x, y, stages);
}

__attribute__((noinline)) void transform(const float (&x)[32], float (&y)[32]) {
    transformLanes(x, y);
}

__attribute__((noinline)) void transform(const Float4 (&x)[32], Float4 (&y)[32]) {
    transformLanes(x, y);
}

__attribute__((noinline)) ZENLITH_AVX2_TARGET void transform(const Float8 (&x)[32],
                                                             Float8 (&y)[32]) {
    transformLanes(x, y);
}

// The 16-bit conversion of Lanes values: values above 32767 give 32767, the
// rest are rounded to the nearest integer with halves away from zero and
// clamped; a not-a-number value gives -32768. Clamping first keeps every
// value where adding the half is exact.
template <typename F, typename I, typename S>
ZENLITH_INLINE S roundToPcm(F y) {
    const F low = F{} - 32768.0f;
    const F high = F{} + 32767.0f;
    I keep = y > low;  // false for not-a-number
    I clamped = (std::bit_cast<I>(y) & keep) | (std::bit_cast<I>(low) & ~keep);
    keep = std::bit_cast<F>(clamped) < high;
    clamped = (clamped & keep) | (std::bit_cast<I>(high) & ~keep);
    const I signedHalf = (clamped & static_cast<std::int32_t>(0x80000000u)) |
                         std::bit_cast<I>(F{} + 0.5f);
    const F rounded = std::bit_cast<F>(clamped) + std::bit_cast<F>(signedHalf);
    return __builtin_convertvector(__builtin_convertvector(rounded, I), S);
}

ZENLITH_INLINE std::int16_t roundToPcm(float y) {
    y = y > -32768.0f ? y : -32768.0f;
    y = y < 32767.0f ? y : 32767.0f;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(y + std::copysign(0.5f, y)));
}

template <typename V>
ZENLITH_INLINE void toPcmLanes(const float (&values)[32], std::int16_t (&pcm)[32]);

template <>
ZENLITH_INLINE void toPcmLanes<float>(const float (&values)[32], std::int16_t (&pcm)[32]) {
    for (int j = 0; j < 32; ++j) pcm[j] = roundToPcm(values[j]);
}
template <>
ZENLITH_INLINE void toPcmLanes<Float4>(const float (&values)[32], std::int16_t (&pcm)[32]) {
    for (int j = 0; j < 32; j += 4) {
        const Short4 s = roundToPcm<Float4, Int4, Short4>(Lanes<Float4>::load(values + j));
        std::memcpy(pcm + j, &s, sizeof s);
    }
}
template <>
ZENLITH_INLINE void toPcmLanes<Float8>(const float (&values)[32], std::int16_t (&pcm)[32]) {
    for (int j = 0; j < 32; j += 8) {
        const Short8 s = roundToPcm<Float8, Int8, Short8>(Lanes<Float8>::load(values + j));
        std::memcpy(pcm + j, &s, sizeof s);
    }
}

// One slot's window sums over the 16 columns it reaches back, vectorized over
// the 32 outputs, scaled and converted: x[j] = scale * sum D[j + 32k] *
// A[(p - k) mod columns][j], summed from k = 0 on.
template <typename V>
ZENLITH_INLINE void windowSlot(const float (*a)[32], unsigned p, float scale,
                               std::int16_t (&pcm)[32]) {
    using Ops = Lanes<V>;
    constexpr unsigned L = Ops::kCount;
    constexpr unsigned mask = PolyphaseFilter::kColumns - 1;
    const float* window = synthesisTables().window;
    alignas(32) float x[32];
    for (unsigned j = 0; j < 32; j += L) {
        V sum = Ops::load(window + j) * Ops::load(a[p] + j);
        for (unsigned k = 1; k < 16; ++k) {
            sum = sum + Ops::load(window + 32 * k + j) * Ops::load(a[(p - k) & mask] + j);
        }
        Ops::store(x + j, sum * scale);
    }
    toPcmLanes<V>(x, pcm);
}

// What one call of a kernel works on: the lanes first .. first + count - 1 of
// one vector's worth of slots, lane m being slot m of the subbands given.
struct Block {
    const float* subbands;
    std::size_t subbandStride;
    std::size_t slotStride;
    unsigned first;
    unsigned count;
    bool gather;  // fewer side-by-side slots than a vector holds: loaded one by one
};

// Element i of the first (h = 0) or second half of a slot's V vector, from
// the 32 values of its cosine transform by the symmetries of the matrixing:
// V[16] = 0, V[32 - i] = -V[i], V[48 + i] = V[48 - i].
template <typename V>
ZENLITH_INLINE V half(const V (&y)[32], unsigned h, unsigned i) {
    if (h == 0) return i < 16 ? y[16 + i] : i == 16 ? V{} : -y[48 - i];
    return i <= 16 ? -y[16 - i] : -y[i - 16];
}

// The slots of a block: the matrixing of all of them at once (one slot a
// lane), their V vectors stored into the history, then each slot's window.
// A full block (all lanes, from the first on) has loops of constant length.
template <typename V, bool Full>
ZENLITH_INLINE void synthesizeBlock(float (*history)[PolyphaseFilter::kColumns][32],
                                    unsigned column, unsigned current, const Block& block,
                                    float scale, std::int16_t (*pcm)[32]) {
    using Ops = Lanes<V>;
    constexpr unsigned L = Ops::kCount;
    constexpr unsigned mask = PolyphaseFilter::kColumns - 1;
    const unsigned first = Full ? 0 : block.first;
    const unsigned end = Full ? L : block.first + block.count;

    V in[32];
    if (block.slotStride == 1 && !block.gather) {
        // Each subband's slots lie side by side.
        for (unsigned b = 0; b < 32; ++b) in[b] = Ops::load(block.subbands + b * block.subbandStride);
    } else if (block.subbandStride == 1 && !block.gather) {
        // Each slot's subbands lie side by side: a square at a time, turned.
        for (unsigned b = 0; b < 32; b += L) {
            V rows[L];
            for (unsigned k = 0; k < L; ++k) {
                rows[k] = k >= first && k < end ? Ops::load(block.subbands + k * block.slotStride + b)
                                                : V{};
            }
            Ops::transpose(rows);
            for (unsigned m = 0; m < L; ++m) in[b + m] = rows[m];
        }
    } else {
        alignas(32) float lanes[32][L] = {};
        for (unsigned b = 0; b < 32; ++b) {
            for (unsigned k = first; k < end; ++k) {
                lanes[b][k] = block.subbands[b * block.subbandStride + k * block.slotStride];
            }
            in[b] = Ops::load(lanes[b]);
        }
    }
    V y[32];
    transform(in, y);

    // V[0..31] of a slot (its first half) into the current array, V[32..63]
    // into the other, a square of slots and elements at a time, turned.
    for (unsigned h = 0; h < 2; ++h) {
        for (unsigned i = 0; i < 32; i += L) {
            V rows[L];
            for (unsigned m = 0; m < L; ++m) rows[m] = half(y, h, i + m);
            Ops::transpose(rows);
            for (unsigned k = first; k < end; ++k) {
                const unsigned slot = k - first;
                const unsigned c = (current ^ slot ^ h) & 1;
                Ops::store(history[c][(column + slot) & mask] + i, rows[k]);
            }
        }
    }
    for (unsigned k = 0; k < end - first; ++k) {
        windowSlot<V>(history[(current ^ k) & 1], (column + k) & mask, scale, pcm[k]);
    }
}

template <typename V>
ZENLITH_INLINE void synthesizeAnyBlock(float (*history)[PolyphaseFilter::kColumns][32],
                                       unsigned column, unsigned current, const Block& block,
                                       float scale, std::int16_t (*pcm)[32]) {
    if (block.first == 0 && block.count == Lanes<V>::kCount && !block.gather) {
        synthesizeBlock<V, true>(history, column, current, block, scale, pcm);
    } else {
        synthesizeBlock<V, false>(history, column, current, block, scale, pcm);
    }
}

using BlockKernel = void (*)(float (*)[PolyphaseFilter::kColumns][32], unsigned, unsigned,
                             const Block&, float, std::int16_t (*)[32]);

void blockScalar(float (*history)[PolyphaseFilter::kColumns][32], unsigned column,
                 unsigned current, const Block& block, float scale, std::int16_t (*pcm)[32]) {
    synthesizeAnyBlock<float>(history, column, current, block, scale, pcm);
}

void blockSse2(float (*history)[PolyphaseFilter::kColumns][32], unsigned column,
               unsigned current, const Block& block, float scale, std::int16_t (*pcm)[32]) {
    synthesizeAnyBlock<Float4>(history, column, current, block, scale, pcm);
}

ZENLITH_AVX2_TARGET void blockAvx2(float (*history)[PolyphaseFilter::kColumns][32],
                                   unsigned column, unsigned current, const Block& block,
                                   float scale, std::int16_t (*pcm)[32]) {
    synthesizeAnyBlock<Float8>(history, column, current, block, scale, pcm);
}

struct KernelEntry {
    BlockKernel block;
    unsigned lanes;
};

KernelEntry kernelEntry(PolyphaseFilter::Kernel kernel) {
    switch (kernel) {
        case PolyphaseFilter::Kernel::Scalar: return {blockScalar, 1};
        case PolyphaseFilter::Kernel::Sse2: return {blockSse2, 4};
        case PolyphaseFilter::Kernel::Avx2: return {blockAvx2, 8};
    }
    return {blockScalar, 1};
}

}  // namespace

bool PolyphaseFilter::supports(Kernel kernel) { return supportsKernel(kernel); }

PolyphaseFilter::PolyphaseFilter(int channel, float scale)
    : PolyphaseFilter(channel, scale, bestKernel()) {}

PolyphaseFilter::PolyphaseFilter(int channel, float scale, Kernel kernel)
    : channel_(channel), scale_(scale), kernel_(supports(kernel) ? kernel : Kernel::Scalar) {
    synthesisTables();  // computed once, before the first slot
    reset();
}

void PolyphaseFilter::reset() {
    std::memset(history_, 0, sizeof history_);
    current_ = 0;
    historyColumn_ = kColumns - 1;
}

void PolyphaseFilter::toPcm(const float (&values)[32], std::int16_t (&pcm)[32]) {
    toPcmLanes<float>(values, pcm);
}

void PolyphaseFilter::synthesize(const float* subbands, unsigned slotCount,
                                 std::size_t subbandStride, std::size_t slotStride,
                                 PcmSink& sink) {
    const KernelEntry entry = kernelEntry(kernel_);
    const unsigned lanes = entry.lanes;
    std::int16_t pcm[8][32];
    for (unsigned done = 0; done < slotCount;) {
        Block block{subbands + done * slotStride, subbandStride, slotStride, 0,
                    slotCount - done < lanes ? slotCount - done : lanes, false};
        if (block.count < lanes && slotStride == 1) {
            // Whole vectors are loaded from side-by-side slots: the last
            // block ends at the last slot and leaves out the lanes before it.
            if (slotCount >= lanes) {
                block.first = lanes - block.count;
                block.subbands -= block.first;
            } else {
                block.gather = true;
            }
        }
        entry.block(history_, historyColumn_, current_, block, scale_, pcm);
        for (unsigned k = 0; k < block.count; ++k) sink.putSlot(channel_, pcm[k]);
        historyColumn_ = (historyColumn_ + block.count) & (kColumns - 1);
        current_ ^= block.count & 1;
        done += block.count;
    }
}

}  // namespace zenlith
