#pragma once

#include <cstdint>
#include <optional>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/channel_selection.h"
#include "mpegaudio/frame_crc.h"
#include "mpegaudio/frame_header.h"
#include "mpegaudio/layer12_decoder.h"
#include "mpegaudio/layer3_decoder.h"
#include "mpegaudio/pcm_sink.h"
#include "mpegaudio/polyphase_filter.h"

namespace zenlith {

// The frame loop's decoding half for one file: owns the synthesis filters,
// the Layer I/II decoder and the Layer III decoder, follows layer
// changes from frame to frame and decodes whatever frame the stream has just
// put into the reader and header. FileDecoder drives it for the playback
// thread and zenlith-decode. The decoders are members: a change of layer
// allocates nothing, however often a stream changes.
class FrameDecoder {
public:
    // The header holds the file's first frame. The output has outputChannels
    // (1 or 2) whatever each frame's mode: a mono frame is heard on both
    // channels of a stereo output, a mono output takes a two-channel frame's
    // first channel. The sink must outlive the decoder or be destroyed before
    // it (the decoder never calls it from its destructor).
    FrameDecoder(BitReader& reader, FrameHeader& header, PcmSink& sink, unsigned outputChannels);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    enum class Outcome {
        Decoded,  // its samples went to the sink
        Silent,   // unusable in mid-stream: a frame of silence in its place
        Nothing,  // unusable before anything was decoded: no samples
    };
    // Decodes the frame held by the reader; checksum is the one its header
    // started, or null. A frame is unusable when its checksum fails, its
    // side information is invalid or its main data is not at hand; in
    // mid-stream it gives silence, so that the music keeps its time.
    Outcome decodeFrame(FrameCrc* checksum);
    // The frame held by the reader is not to be trusted (damage may lie in
    // it): a frame of silence in its place, and its main data is not kept.
    Outcome skipFrame();
    // Frames lost from the stream (cut short, or a gap of unknown content
    // when 0): silence in their place, and the Layer III main data before
    // them is not used, so that a frame that reaches back across the gap
    // gives silence rather than noise.
    void loseFrames(unsigned frames);

private:
    // The decoders' output on its way to the sink. Where unusable frames
    // give silence, the filters' rest of the sound before them fades out
    // over a frame's length and the sound after them fades in over one, so
    // that the music stops and comes back as a note would: a cut, or a start
    // from silence, left to itself rings above the music where the filter
    // bank's aliases do not cancel.
    class Fade final : public PcmSink {
    public:
        explicit Fade(PcmSink& out) : out_(out) {}
        // Whether a fade is under way; else the output goes to the sink directly.
        bool active() const { return mode_ != Mode::Pass; }
        void fadeOut(unsigned length) { begin(Mode::Out, length); }
        void fadeIn(unsigned length) { begin(Mode::In, length); }
        // Silence goes on: whatever the filters still give stays faded out.
        void mute() { begin(Mode::Out, 0); }

        void putSample(int channel, int sample) override;
        void putSlot(int channel, const std::int16_t (&samples)[32]) override;
        void endFrame() override;
        void setStopping() override { out_.setStopping(); }

    private:
        enum class Mode { Pass, Out, In };
        void begin(Mode mode, unsigned length);
        float gain(unsigned position) const;

        PcmSink& out_;
        Mode mode_ = Mode::Pass;
        unsigned length_ = 0;
        unsigned position_[2] = {};
    };

    // Makes the decoder of the held frame's layer the current one.
    void followLayer();
    void putSilence(unsigned frames);

    BitReader& reader_;
    FrameHeader& header_;
    PcmSink& sink_;
    Fade fade_;
    ChannelSelection selection_;
    PolyphaseFilter firstFilter_;
    std::optional<PolyphaseFilter> secondFilter_;
    std::int32_t currentLayer_;
    std::optional<Layer3Decoder> layer3_;
    Layer12Decoder layer12_;
    bool started_ = false;  // a frame of this layer's stretch has been decoded
    bool silent_ = false;   // the last frame was silence put in
};

}  // namespace zenlith
