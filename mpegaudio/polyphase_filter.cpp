#include "mpegaudio/polyphase_filter.h"

#include <cmath>

#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

// Shared constants: the factors of the five stages of the fast 32-point cosine
// transform, 1 / (2 cos((2i + 1) pi / 2n)) for n = 32, 16, 8, 4, 2, and the
// synthesis window as single-precision values.
struct SynthesisTables {
    float stage32[16];
    float stage16[8];
    float stage8[4];
    float stage4[2];
    float stage2[1];
    alignas(16) float window[512];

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
// recursive split into sums and scaled differences.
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

}  // namespace

PolyphaseFilter::PolyphaseFilter(int channel, float scale) : channel_(channel), scale_(scale) {
    synthesisTables();  // computed once, before the first slot
    reset();
}

void PolyphaseFilter::reset() {
    for (auto& buffer : vBuffers_) buffer.fill(0.0f);
    inputSamples.fill(0.0f);
    current_ = 0;
    historyColumn_ = 15;
}

std::int16_t PolyphaseFilter::toPcm(double value) {
    if (value > 32767.0) return 32767;
    const float y = static_cast<float>(value);
    if (y >= 0.0f) return static_cast<std::int16_t>(std::trunc(static_cast<double>(y) + 0.5));
    if (y >= -32768.0f) {
        return static_cast<std::int16_t>(-std::trunc(0.5 - static_cast<double>(y)));
    }
    return -32768;  // also what a not-a-number value becomes
}

void PolyphaseFilter::synthesize(PcmSink& sink) {
    const SynthesisTables& t = synthesisTables();
    static constexpr int kStageCount = 5;
    const float* const stages[kStageCount] = {t.stage32, t.stage16, t.stage8, t.stage4,
                                              t.stage2};

    float x[32];
    dct<32>(inputSamples.data(), x, stages);

    // The history is kept column by column (32 rows of one slot side by side),
    // so that a slot's V vector is stored, and each window tap read, in one run.
    const unsigned p = historyColumn_;
    float* a = vBuffers_[current_].data() + 32 * p;
    float* b = vBuffers_[current_ ^ 1].data() + 32 * p;
    for (int i = 0; i < 16; ++i) a[i] = x[16 + i];
    a[16] = 0.0f;
    for (int i = 17; i < 32; ++i) a[i] = -x[48 - i];
    for (int i = 0; i < 16; ++i) b[i] = -x[16 - i];
    b[16] = -x[0];
    for (int i = 17; i < 32; ++i) b[i] = -x[i - 16];

    const float* history = vBuffers_[current_].data();
    double sums[32] = {};
    for (unsigned k = 0; k < 16; ++k) {
        const float* d = t.window + 32 * k;
        const float* v = history + 32 * ((p - k) & 15u);
        for (int j = 0; j < 32; ++j) sums[j] += static_cast<double>(d[j]) * v[j];
    }
    std::int16_t pcm[32];
    const double scale = scale_;
    for (int j = 0; j < 32; ++j) pcm[j] = toPcm(sums[j] * scale);
    sink.putSlot(channel_, pcm);

    historyColumn_ = (p + 1) & 15u;
    current_ ^= 1;
    inputSamples.fill(0.0f);
}

}  // namespace zenlith
