#pragma once

#include <cstdint>
#include <vector>

#include "mpegaudio/pcm_sink.h"

namespace zenlith::testing {

// Collects the decoded samples of each channel, and counts the frames.
class MemoryPcmSink final : public PcmSink {
public:
    void putSample(int channel, int sample) override {
        samples[channel == 1 ? 1 : 0].push_back(static_cast<std::int16_t>(sample));
    }
    void endFrame() override { ++frames; }
    void setStopping() override { stopping = true; }

    // Channels interleaved as a PCM file holds them.
    std::vector<std::int16_t> interleaved(unsigned channels) const {
        if (channels == 1) return samples[0];
        std::vector<std::int16_t> out;
        const std::size_t n = samples[0].size();
        out.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(samples[0][i]);
            out.push_back(i < samples[1].size() ? samples[1][i] : 0);
        }
        return out;
    }

    std::vector<std::int16_t> samples[2];
    unsigned frames = 0;
    bool stopping = false;
};

}  // namespace zenlith::testing
