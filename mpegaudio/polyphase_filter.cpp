#include "mpegaudio/polyphase_filter.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mpegaudio/vector_clones.h"
#if ZENLITH_HAS_VECTOR_CLONES
#include <immintrin.h>
#endif

#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

// Unnormalised DCT-II, X[i] = sum x[k] cos(pi i (2k + 1) / 2N), by Lee's
// recursive split into sums and scaled differences; stages[0] holds the
// factors 1 / (2 cos((2k + 1) pi / 2N)) of this size, the rest those below.
template <int N>
inline void dct(const float* x, float* out, const float* const* stages) {
    if constexpr (N == 1) {
        out[0] = x[0];
    } else {
        constexpr int H = N / 2;
        const float* factors = stages[0];
        float a[H];
        float b[H];
        for (int k = 0; k < H; ++k) {
            a[k] = x[k] + x[N - 1 - k];
            b[k] = (x[k] - x[N - 1 - k]) * factors[k];
        }
        float evens[H];
        float odds[H];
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

// The window sums of one slot, scaled. Coefficients and history hold
// single-precision values, whose products are exact in double precision, so
// wider vector instructions give the same sums; where the processor has them
// a second version of this function uses them.
using WindowSums = void (*)(const double*, const double*, unsigned, double, double*);

void windowSums(const double* window, const double* history, unsigned column, double scale,
                double* out) {
    double sums[32] = {};
    for (unsigned k = 0; k < 16; ++k) {
        const double* d = window + 32 * k;
        const double* v = history + 32 * ((column - k) & 15u);
        for (int j = 0; j < 32; ++j) sums[j] += d[j] * v[j];
    }
    for (int j = 0; j < 32; ++j) out[j] = sums[j] * scale;
}

#if ZENLITH_HAS_VECTOR_CLONES
// The same sums with fused multiply-adds: each product is exact, so fusing
// changes no result.
__attribute__((target("avx2,fma"))) void windowSumsFused(const double* window,
                                                         const double* history,
                                                         unsigned column, double scale,
                                                         double* out) {
    double sums[32] = {};
    for (unsigned k = 0; k < 16; ++k) {
        const double* d = window + 32 * k;
        const double* v = history + 32 * ((column - k) & 15u);
        for (int j = 0; j < 32; ++j) sums[j] = std::fma(d[j], v[j], sums[j]);
    }
    for (int j = 0; j < 32; ++j) out[j] = sums[j] * scale;
}
#endif

using Conversion = void (*)(const double (&)[32], std::int16_t (&)[32]);

#if ZENLITH_HAS_VECTOR_CLONES
// The conversion to 16 bits, four values a step: the same operations as the
// baseline version, element by element.
__attribute__((target("avx2"))) inline __m128i roundFour(const double* from) {
    const __m256d low = _mm256_set1_pd(-32768.0);
    const __m256d high = _mm256_set1_pd(32767.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d half = _mm256_set1_pd(0.5);
    __m256d y = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_loadu_pd(from)));
    y = _mm256_min_pd(_mm256_max_pd(y, low), high);
    y = _mm256_add_pd(y, _mm256_or_pd(_mm256_and_pd(y, sign), half));
    return _mm256_cvttpd_epi32(y);
}

__attribute__((target("avx2"))) void toPcmWide(const double (&values)[32],
                                               std::int16_t (&pcm)[32]) {
    for (int j = 0; j < 32; j += 8) {
        const __m128i packed = _mm_packs_epi32(roundFour(values + j), roundFour(values + j + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + j), packed);
    }
}
#endif

Conversion chooseConversion() {
#if ZENLITH_HAS_VECTOR_CLONES
    if (__builtin_cpu_supports("avx2")) return toPcmWide;
#endif
    return PolyphaseFilter::toPcm;
}

WindowSums chooseWindowSums() {
#if ZENLITH_HAS_VECTOR_CLONES
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return windowSumsFused;
#endif
    return windowSums;
}

// Shared constants: the factors of the five stages of the fast 32-point cosine
// transform, 1 / (2 cos((2i + 1) pi / 2n)) for n = 32, 16, 8, 4, 2, and the
// synthesis window as single-precision values.
struct SynthesisTables {
    float stage32[16];
    float stage16[8];
    float stage8[4];
    float stage4[2];
    float stage2[1];
    // Single-precision coefficients, held as doubles so that the window sums
    // need no conversions.
    alignas(32) double window[512];
    WindowSums sums = chooseWindowSums();
    Conversion convert = chooseConversion();

    SynthesisTables() {
        fill(stage32, 32);
        fill(stage16, 16);
        fill(stage8, 8);
        fill(stage4, 4);
        fill(stage2, 2);
        for (int i = 0; i < 512; ++i) {
            window[i] = static_cast<float>(tables::kSynthesisWindow[i]);
        }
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
// recursive split into sums and scaled differences.
ZENLITH_VECTOR_CLONES
void matrixing(const float* samples, float* out, const float* const* stages) {
    dct<32>(samples, out, stages);
}

}  // namespace

PolyphaseFilter::PolyphaseFilter(int channel, float scale) : channel_(channel), scale_(scale) {
    synthesisTables();  // computed once, before the first slot
    reset();
}

void PolyphaseFilter::reset() {
    for (auto& buffer : vBuffers_) buffer.fill(0.0f);
    current_ = 0;
    historyColumn_ = 15;
}

void PolyphaseFilter::toPcm(const double (&values)[32], std::int16_t (&pcm)[32]) {
    // Above 32767 gives 32767; the rest is rounded to single precision, then
    // to the nearest integer with halves away from zero and clamped. Clamping
    // before the rounding gives the same result without branches.
#if defined(__SSE2__)
    const __m128d low = _mm_set1_pd(-32768.0);
    const __m128d high = _mm_set1_pd(32767.0);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d half = _mm_set1_pd(0.5);
    for (int j = 0; j < 32; j += 2) {
        __m128d y = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_loadu_pd(values + j)));
        y = _mm_min_pd(_mm_max_pd(y, low), high);  // a not-a-number value becomes -32768
        y = _mm_add_pd(y, _mm_or_pd(_mm_and_pd(y, sign), half));
        const __m128i rounded = _mm_cvttpd_epi32(y);
        pcm[j] = static_cast<std::int16_t>(_mm_cvtsi128_si32(rounded));
        pcm[j + 1] = static_cast<std::int16_t>(_mm_cvtsi128_si32(_mm_srli_si128(rounded, 4)));
    }
#else
    for (int j = 0; j < 32; ++j) {
        double y = static_cast<double>(static_cast<float>(values[j]));
        y = y > -32768.0 ? y : -32768.0;  // a not-a-number value becomes -32768
        y = y < 32767.0 ? y : 32767.0;
        pcm[j] = static_cast<std::int16_t>(static_cast<int>(y + std::copysign(0.5, y)));
    }
#endif
}

void PolyphaseFilter::synthesize(const float (&subbands)[32], PcmSink& sink) {
    const SynthesisTables& t = synthesisTables();
    static constexpr int kStageCount = 5;
    const float* const stages[kStageCount] = {t.stage32, t.stage16, t.stage8, t.stage4,
                                              t.stage2};

    float x[32];
    matrixing(subbands, x, stages);

    // The history is kept column by column (32 rows of one slot side by side),
    // so that a slot's V vector is stored, and each window tap read, in one run.
    const unsigned p = historyColumn_;
    double* a = vBuffers_[current_].data() + 32 * p;
    double* b = vBuffers_[current_ ^ 1].data() + 32 * p;
    for (int i = 0; i < 16; ++i) a[i] = x[16 + i];
    a[16] = 0.0f;
    for (int i = 17; i < 32; ++i) a[i] = -x[48 - i];
    for (int i = 0; i < 16; ++i) b[i] = -x[16 - i];
    b[16] = -x[0];
    for (int i = 17; i < 32; ++i) b[i] = -x[i - 16];

    double sums[32];
    t.sums(t.window, vBuffers_[current_].data(), p, scale_, sums);
    std::int16_t pcm[32];
    t.convert(sums, pcm);
    sink.putSlot(channel_, pcm);

    historyColumn_ = (p + 1) & 15u;
    current_ ^= 1;
}

}  // namespace zenlith
