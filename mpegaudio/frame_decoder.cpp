/*
 * Turns the frame held in the shared reader and header into samples at the sink, through a Layer
 * I/II decoder or a Layer III decoder that exists only while the current layer is 3. decodeFrame
 * and skipFrame first match the decoder to the header's layer. started_ tells whether an
 * undecodable frame gives silence or nothing.
 */
#include "mpegaudio/frame_decoder.h"

namespace zenlith {

namespace {
constexpr float kPcmScale = 32768.0f;
}

FrameDecoder::FrameDecoder(BitReader& reader, FrameHeader& header, PcmSink& sink,
                           unsigned outputChannels)
    : reader_(reader),
      header_(header),
      sink_(sink),
      selection_(outputChannels == 1 ? ChannelSelection::FirstOnly : ChannelSelection::Both),
      firstFilter_(0, kPcmScale),
      currentLayer_(header.layer) {
    if (selection_ == ChannelSelection::Both) secondFilter_.emplace(1, kPcmScale);
    // The second filter must exist by now, if there is one: the Layer III decoder is handed its
    // address.
    if (currentLayer_ == 3) {
        layer3_.emplace(reader_, header_, firstFilter_, secondFilter_ ? &*secondFilter_ : nullptr,
                        sink_, selection_);
    }
}

FrameDecoder::~FrameDecoder() = default;

FrameDecoder::Outcome FrameDecoder::decodeFrame(FrameCrc* checksum) {
    followLayer();
    // The Layer III decoder got its reader, header, filters and sink when it was built, so it
    // takes no arguments here.
    const bool decoded =
        currentLayer_ == 3
            ? layer3_->decodeFrame()
            : layer12_.decodeFrame(reader_, header_, checksum, firstFilter_,
                                   secondFilter_ ? &*secondFilter_ : nullptr, sink_);
    if (decoded) {
        started_ = true;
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
                            secondFilter_ ? &*secondFilter_ : nullptr, sink_, selection_);
        } else if (currentLayer_ == 3) {
            layer3_.reset();
        }
        currentLayer_ = header_.layer;
        // After a layer change, undecodable frames give no samples until one is decoded or
        // skipped.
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
    if (layer3_) {
        for (unsigned frame = 0; frame < frames; ++frame) layer3_->putSilence();
        return;
    }
    // Through the filters, so that the last frame's sound fades out.
    static constexpr float kSilence[32] = {};
    // Each slot gives 32 samples per channel: 36 slots for 1152 samples, 12 for 384.
    const unsigned slots = header_.samplesPerFrame() / 32;
    for (unsigned frame = 0; frame < frames; ++frame) {
        for (unsigned slot = 0; slot < slots; ++slot) {
            firstFilter_.synthesize(kSilence, sink_);
            if (secondFilter_) secondFilter_->synthesize(kSilence, sink_);
        }
        sink_.endFrame();
    }
}

}  // namespace zenlith
