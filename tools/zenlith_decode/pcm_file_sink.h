#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "mpegaudio/pcm_sink.h"

namespace zenlith {

// Writes 16-bit little-endian PCM to a file, raw or as a WAV file: each
// channel's samples of a frame are gathered side by side as they come, the
// channels interleaved into a buffer once per frame, and the buffer written
// when it holds many frames.
class PcmFileSink final : public PcmSink {
public:
    enum class Format { Wav, Raw };

    // file is not owned; it must stay open while the sink lives.
    PcmFileSink(std::FILE* file, Format format, unsigned channels, unsigned sampleRate);
    ~PcmFileSink() override;

    void putSample(int channel, int sample) override;
    void putSlot(int channel, const std::int16_t (&samples)[32]) override;
    void endFrame() override;
    void setStopping() override {}

    // Completes the WAV header where the file can be rewound. False when a
    // write failed at any point.
    bool finish();
    std::uint64_t samplesWritten() const { return samplesWritten_; }

private:
    static constexpr unsigned kMaxFrameSamples = 1152;
    // Frames of the longest kind the buffer holds before it is written.
    static constexpr unsigned kBufferedFrames = 64;

    void writeWavHeader(std::uint32_t dataBytes);
    void flush();

    std::FILE* file_;
    Format format_;
    unsigned channels_;
    unsigned sampleRate_;
    // The current frame, channel by channel.
    std::int16_t frame_[2][kMaxFrameSamples] = {};
    unsigned count_[2] = {};
    // Complete sample frames, interleaved in file byte order.
    std::vector<std::int16_t> buffer_;
    std::size_t frameStart_ = 0;
    std::uint64_t samplesWritten_ = 0;
    bool ok_ = true;
    bool finished_ = false;
};

}  // namespace zenlith
