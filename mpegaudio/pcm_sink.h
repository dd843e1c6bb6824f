#pragma once

#include <cstdint>

namespace zenlith {

// Where decoded audio goes: every synthesized sample, then one endFrame per
// frame that produced samples.
class PcmSink {
public:
    virtual ~PcmSink() = default;
    // One sample of channel 0 or 1, already clamped to -32768..32767.
    virtual void putSample(int channel, int sample) = 0;
    // The samples of one frame are complete.
    virtual void endFrame() = 0;
    // The output ends on a stop request: destruction drops instead of draining.
    virtual void setStopping() = 0;

    // The 32 samples of one synthesis slot. Sinks that can take them at once
    // override this; the result is the same as 32 putSample calls.
    virtual void putSlot(int channel, const std::int16_t (&samples)[32]) {
        for (const std::int16_t sample : samples) putSample(channel, sample);
    }
};

}  // namespace zenlith
