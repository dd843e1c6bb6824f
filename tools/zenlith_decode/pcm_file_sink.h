#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "mpegaudio/pcm_sink.h"

namespace zenlith {

// Collects each frame's samples, interleaves them and writes 16-bit
// little-endian PCM to a file, raw or as a WAV file.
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

    void writeWavHeader(std::uint32_t dataBytes);

    std::FILE* file_;
    Format format_;
    unsigned channels_;
    unsigned sampleRate_;
    std::int16_t frame_[2][kMaxFrameSamples] = {};
    unsigned count_[2] = {};
    std::vector<unsigned char> bytes_;
    std::uint64_t samplesWritten_ = 0;
    bool ok_ = true;
    bool finished_ = false;
};

}  // namespace zenlith
