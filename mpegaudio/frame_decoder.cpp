#include "mpegaudio/frame_decoder.h"

#include <cmath>

namespace zenlith {

namespace {
constexpr float kPcmScale = 32768.0f;
}

FrameDecoder::FrameDecoder(BitReader& reader, FrameHeader& header, PcmSink& sink,
                           unsigned outputChannels)
    : reader_(reader),
      header_(header),
      sink_(sink),
      fade_(sink),
      selection_(outputChannels == 1 ? ChannelSelection::FirstOnly : ChannelSelection::Both),
      firstFilter_(0, kPcmScale),
      currentLayer_(header.layer) {
    if (selection_ == ChannelSelection::Both) secondFilter_.emplace(1, kPcmScale);
    if (currentLayer_ == 3) {
        layer3_.emplace(reader_, header_, firstFilter_, secondFilter_ ? &*secondFilter_ : nullptr,
                        selection_);
    }
}

FrameDecoder::~FrameDecoder() = default;

FrameDecoder::Outcome FrameDecoder::decodeFrame(FrameCrc* checksum) {
    followLayer();
    if (silent_) fade_.fadeIn(header_.samplesPerFrame());
    // The sink directly but while a fade is under way.
    PcmSink& out = fade_.active() ? static_cast<PcmSink&>(fade_) : sink_;
    const bool decoded =
        currentLayer_ == 3
            ? layer3_->decodeFrame(out)
            : layer12_.decodeFrame(reader_, header_, checksum, firstFilter_,
                                   secondFilter_ ? &*secondFilter_ : nullptr, out);
    if (decoded) {
        started_ = true;
        silent_ = false;
        return Outcome::Decoded;
    }
    if (!started_) return Outcome::Nothing;
    putSilence(1);
    return Outcome::Silent;
}

FrameDecoder::Outcome FrameDecoder::skipFrame() {
    followLayer();
    if (layer3_) layer3_->dropMainData();
    // A frame of the stream, even its first: its time is kept, and so is
    // that of the frames after it that cannot be decoded.
    started_ = true;
    putSilence(1);
    return Outcome::Silent;
}

void FrameDecoder::followLayer() {
    if (header_.layer != currentLayer_) {
        if (header_.layer == 3) {
            // A new Layer III stretch starts with an empty reservoir.
            layer3_.emplace(reader_, header_, firstFilter_,
                            secondFilter_ ? &*secondFilter_ : nullptr, selection_);
        } else if (currentLayer_ == 3) {
            layer3_.reset();
        }
        currentLayer_ = header_.layer;
        started_ = false;
    }
}

void FrameDecoder::loseFrames(unsigned frames) {
    // FileDecoder calls this before loading the next header, so the silence follows the header
    // still held. With 0 frames nothing is put out, but the main data is dropped all the same.
    putSilence(frames);
    if (layer3_) layer3_->dropMainData();
}

void FrameDecoder::putSilence(unsigned frames) {
    if (frames == 0) return;
    if (silent_) {
        fade_.mute();
    } else {
        fade_.fadeOut(header_.samplesPerFrame());
    }
    silent_ = true;
    if (layer3_) {
        for (unsigned frame = 0; frame < frames; ++frame) layer3_->putSilence(fade_);
        return;
    }
    // Through the filters, which give the rest of the last frame's sound.
    static constexpr float kSilence[32] = {};
    const unsigned slots = header_.samplesPerFrame() / 32;
    for (unsigned frame = 0; frame < frames; ++frame) {
        for (unsigned slot = 0; slot < slots; ++slot) {
            firstFilter_.synthesize(kSilence, fade_);
            if (secondFilter_) secondFilter_->synthesize(kSilence, fade_);
        }
        fade_.endFrame();
    }
}

void FrameDecoder::Fade::begin(Mode mode, unsigned length) {
    mode_ = mode;
    length_ = length;
    position_[0] = position_[1] = 0;
}

float FrameDecoder::Fade::gain(unsigned position) const {
    if (position >= length_) return mode_ == Mode::Out ? 0.0f : 1.0f;
    // A raised cosine from 1 to 0, or from 0 to 1.
    constexpr double kPi = 3.14159265358979323846;
    const double falling = 0.5 + 0.5 * std::cos(kPi * (position + 0.5) / length_);
    return static_cast<float>(mode_ == Mode::Out ? falling : 1.0 - falling);
}

void FrameDecoder::Fade::putSample(int channel, int sample) {
    if (mode_ == Mode::Pass) {
        out_.putSample(channel, sample);
        return;
    }
    unsigned& position = position_[channel == 1 ? 1 : 0];
    out_.putSample(channel, static_cast<int>(std::lrint(static_cast<float>(sample) * gain(position++))));
}

void FrameDecoder::Fade::putSlot(int channel, const std::int16_t (&samples)[32]) {
    if (mode_ == Mode::Pass) {
        out_.putSlot(channel, samples);
        return;
    }
    unsigned& position = position_[channel == 1 ? 1 : 0];
    std::int16_t faded[32];
    for (unsigned i = 0; i < 32; ++i) {
        faded[i] = static_cast<std::int16_t>(std::lrint(static_cast<float>(samples[i]) * gain(position++)));
    }
    out_.putSlot(channel, faded);
}

void FrameDecoder::Fade::endFrame() {
    // A fade-in that has run its length passes the rest on untouched.
    if (mode_ == Mode::In && position_[0] >= length_) mode_ = Mode::Pass;
    out_.endFrame();
}

}  // namespace zenlith
