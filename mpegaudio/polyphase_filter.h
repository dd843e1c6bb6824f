#pragma once

#include <array>
#include <cstdint>

#include "mpegaudio/pcm_sink.h"

namespace zenlith {

// One channel's subband synthesis filter bank: 32 subband samples in, 32
// rounded and clamped 16-bit PCM samples out per slot.
class PolyphaseFilter {
public:
    PolyphaseFilter(int channel, float scale);

    void reset();
    // Processes one slot, the 32 subband samples of one time slot: hands 32
    // PCM samples to the sink.
    void synthesize(const float (&subbands)[32], PcmSink& sink);

    int channel() const { return channel_; }
    unsigned historyColumn() const { return historyColumn_; }
    bool firstBufferCurrent() const { return current_ == 0; }

    // The conversion of one slot's scaled sums to 16 bits: nearest integer,
    // halves away from zero, clamped to -32768..32767.
    static void toPcm(const double (&values)[32], std::int16_t (&pcm)[32]);

private:
    // Single-precision values, held as doubles for the window sums.
    alignas(32) std::array<std::array<double, 512>, 2> vBuffers_{};
    unsigned current_ = 0;
    unsigned historyColumn_ = 15;
    int channel_;
    float scale_;
};

}  // namespace zenlith
