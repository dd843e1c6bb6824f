#include "mpegaudio/frame_decoder.h"

#include "mpegaudio/layer3_decoder.h"
#include "mpegaudio/subband_decoder_set.h"

namespace zenlith {

namespace {
constexpr float kPcmScale = 32768.0f;
}

unsigned FrameDecoder::outputChannelCount(const FrameHeader& firstFrame,
                                          ChannelSelection channelSelection) {
    return firstFrame.mode == 3 || channelSelection != ChannelSelection::Both ? 1 : 2;
}

FrameDecoder::FrameDecoder(BitReader& reader, FrameHeader& header, PcmSink& sink,
                           ChannelSelection channelSelection)
    : reader_(reader),
      header_(header),
      sink_(sink),
      selection_(header.mode == 3 ? ChannelSelection::FirstOnly : channelSelection),
      firstFilter_(0, kPcmScale),
      currentLayer_(header.layer),
      subbands_(std::make_unique<SubbandDecoderSet>()) {
    if (header.mode != 3 && selection_ == ChannelSelection::Both) {
        secondFilter_.emplace(1, kPcmScale);
    }
    if (currentLayer_ == 3) {
        layer3_ = std::make_unique<Layer3Decoder>(reader_, header_, firstFilter_,
                                                  secondFilter_ ? &*secondFilter_ : nullptr,
                                                  sink_, selection_);
    }
}

FrameDecoder::~FrameDecoder() = default;

bool FrameDecoder::decodeFrame(FrameCrc* checksum) {
    if (header_.layer != currentLayer_) {
        if (header_.layer == 3) {
            // A new Layer III stretch starts with an empty reservoir.
            layer3_ = std::make_unique<Layer3Decoder>(reader_, header_, firstFilter_,
                                                      secondFilter_ ? &*secondFilter_ : nullptr,
                                                      sink_, selection_);
        } else if (currentLayer_ == 3) {
            layer3_.reset();
        }
        currentLayer_ = header_.layer;
    }
    if (currentLayer_ == 3) return layer3_->decodeFrame();
    return decodeLayer12(checksum);
}

bool FrameDecoder::decodeLayer12(FrameCrc* checksum) {
    const FrameHeader& header = header_;
    const unsigned count = header.subbandCount < 32 ? header.subbandCount : 32;
    if (count == 0) return false;
    SubbandDecoder* const* subbands = subbands_->select(header);
    for (unsigned sb = 0; sb < count; ++sb) subbands[sb]->readBitAllocation(reader_, header, checksum);
    if (header.layer != 1) {
        for (unsigned sb = 0; sb < count; ++sb) subbands[sb]->readSelectionInfo(reader_, checksum);
    }
    if (checksum) {
        const std::uint16_t computed = checksum->value();
        checksum->reset();
        if (computed != header.storedChecksum) return false;
    }
    for (unsigned sb = 0; sb < count; ++sb) subbands[sb]->readScaleIndices(reader_, header);

    PolyphaseFilter* second = secondFilter_ ? &*secondFilter_ : nullptr;
    bool frameDone = false;
    while (!frameDone) {
        for (unsigned sb = 0; sb < count; ++sb) frameDone = subbands[sb]->readSampleGroup(reader_);
        bool groupDone = false;
        while (!groupDone) {
            for (unsigned sb = 0; sb < count; ++sb) {
                groupDone = subbands[sb]->feedFilterInput(selection_, firstFilter_, second);
            }
            firstFilter_.synthesize(sink_);
            if (second) second->synthesize(sink_);
        }
    }
    sink_.endFrame();
    return true;
}

}  // namespace zenlith
