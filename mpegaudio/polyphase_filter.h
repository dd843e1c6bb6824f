#pragma once

#include <cstddef>
#include <cstdint>

#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/vector_kernel.h"

namespace zenlith {

// One channel's subband synthesis filter bank: 32 subband samples in, 32
// rounded and clamped 16-bit PCM samples out per slot. Used by the thread
// that decodes the file.
class PolyphaseFilter {
public:
    // The instructions the filter runs on; all give the same samples.
    using Kernel = VectorKernel;
    static bool supports(Kernel kernel);

    PolyphaseFilter(int channel, float scale);
    PolyphaseFilter(int channel, float scale, Kernel kernel);

    void reset();
    // Processes one slot, the 32 subband samples of one time slot: hands 32
    // PCM samples to the sink.
    void synthesize(const float (&subbands)[32], PcmSink& sink) {
        synthesize(subbands, 1, 1, 32, sink);
    }
    // Processes slotCount consecutive slots; subband b of slot k is
    // subbands[b * subbandStride + k * slotStride].
    void synthesize(const float* subbands, unsigned slotCount, std::size_t subbandStride,
                    std::size_t slotStride, PcmSink& sink);

    int channel() const { return channel_; }
    Kernel kernel() const { return kernel_; }
    unsigned historyColumn() const { return historyColumn_; }
    bool firstBufferCurrent() const { return current_ == 0; }

    // The conversion of one slot's scaled sums to 16 bits: nearest integer,
    // halves away from zero, clamped to -32768..32767.
    static void toPcm(const float (&values)[32], std::int16_t (&pcm)[32]);

    // Columns of history: the 16 slots the window reaches back, plus room for
    // the slots of a block whose matrixing runs ahead of their windows.
    static constexpr unsigned kColumns = 32;

private:
    // Two arrays of kColumns columns of 32 values; a slot writes the first
    // half of its V vector into a column of the current array and the second
    // half into the same column of the other.
    alignas(32) float history_[2][kColumns][32] = {};
    unsigned current_ = 0;
    unsigned historyColumn_ = kColumns - 1;
    int channel_;
    float scale_;
    Kernel kernel_;
};

}  // namespace zenlith
