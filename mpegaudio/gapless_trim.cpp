#include "mpegaudio/gapless_trim.h"

namespace zenlith {

GaplessTrim::GaplessTrim(PcmSink& out, const VbrTag& tag, unsigned samplesPerFrame)
    : out_(out),
      start_(std::uint64_t{tag.encoderDelay} + kDecoderDelay),
      endStart_(0),
      endStop_(0) {
    // The encoder's input ends padding samples before the last frame's end,
    // shifted by the decoder's delay; without a frame count the end stays.
    const std::uint64_t total = std::uint64_t{tag.frames} * samplesPerFrame;
    if (tag.frames != 0 && tag.encoderPadding > kDecoderDelay && total > tag.encoderPadding) {
        endStart_ = total - tag.encoderPadding + kDecoderDelay;
        endStop_ = total;
    }
}

void GaplessTrim::putSample(int channel, int sample) {
    std::uint64_t& position = position_[channel == 1 ? 1 : 0];
    if (keeps(position++)) {
        out_.putSample(channel, sample);
        produced_ = true;
    }
}

void GaplessTrim::putSlot(int channel, const std::int16_t (&samples)[32]) {
    std::uint64_t& position = position_[channel == 1 ? 1 : 0];
    const std::uint64_t first = position;
    position += 32;
    if (first >= start_ && (first + 31 < endStart_ || first >= endStop_)) {
        out_.putSlot(channel, samples);
        produced_ = true;
        return;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (keeps(first + i)) {
            out_.putSample(channel, samples[i]);
            produced_ = true;
        }
    }
}

void GaplessTrim::endFrame() {
    // A frame trimmed away whole is no frame for the output.
    if (produced_) out_.endFrame();
    produced_ = false;
}

void GaplessTrim::skipFrame(unsigned samples) {
    position_[0] += samples;
    position_[1] += samples;
}

}  // namespace zenlith
