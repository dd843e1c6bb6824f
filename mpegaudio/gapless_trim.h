#pragma once

#include <cstdint>

#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/vbr_tag.h"

namespace zenlith {

// Passes a decoded stream on without what its encoder added: the encoder's
// delay and the synthesis filter bank's own delay at the start, the
// encoder's padding at the end, as the LAME tag gives them. Counts in
// samples per channel of the decoder's output; frames that gave no samples
// count with their length (skipFrame), so that the end stays where the tag
// says. Output beyond the frames the tag counts (a file joined on) passes.
class GaplessTrim final : public PcmSink {
public:
    // The decoder's own delay as encoders count it in (LAME's 528 + 1).
    static constexpr std::uint32_t kDecoderDelay = 529;

    GaplessTrim(PcmSink& out, const VbrTag& tag, unsigned samplesPerFrame);

    void putSample(int channel, int sample) override;
    void putSlot(int channel, const std::int16_t (&samples)[32]) override;
    void endFrame() override;
    void setStopping() override { out_.setStopping(); }

    // A frame that gave no samples: its place in the stream passes.
    void skipFrame(unsigned samples);

private:
    bool keeps(std::uint64_t position) const {
        return position >= start_ && (position < endStart_ || position >= endStop_);
    }

    PcmSink& out_;
    std::uint64_t start_;
    std::uint64_t endStart_;
    std::uint64_t endStop_;
    std::uint64_t position_[2] = {};
    bool produced_ = false;
};

}  // namespace zenlith
