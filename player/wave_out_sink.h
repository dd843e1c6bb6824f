#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <semaphore>

#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "platform/message_box.h"
#include "platform/wave_out.h"

namespace zenlith {

// Plays decoded PCM through the wave-out device: 32 frames of interleaved
// 16-bit samples per buffer, two buffers on the device while the third
// fills, playback held back until two are full. Destruction drains what is
// queued, or drops it after setStopping.
class WaveOutSink final : public PcmSink, private WaveOutCallback {
  public:
    static constexpr std::uint32_t kFramesPerBuffer = 32;
    static constexpr std::uint32_t kBufferCount = 3;
    static constexpr std::uint32_t kWaitMs = 10000;
    static constexpr std::uint32_t kCloseRetryMs = 256;

    // Opens the device and publishes it in deviceSlot. A device that does not
    // open ends the program with exit code -1 after its message.
    WaveOutSink(WaveOut& waveOut, unsigned channelCount, const FrameHeader& firstFrame,
                std::atomic<WaveOutDevice*>& deviceSlot, MessageBoxService& messages);
    ~WaveOutSink() override;
    WaveOutSink(const WaveOutSink&) = delete;
    WaveOutSink& operator=(const WaveOutSink&) = delete;

    void putSample(int channel, int sample) override;
    void putSlot(int channel, const std::int16_t (&samples)[32]) override;
    void endFrame() override;
    void setStopping() override { stopping_ = true; }

    std::uint32_t bufferSize() const { return bufferSize_; }
    const PcmFormat& format() const { return format_; }

  private:
    struct Buffer {
        WaveHeader header;
        std::unique_ptr<std::uint8_t[]> data;
        bool queued = false;  // on the device and not yet waited for
    };

    void bufferDone(WaveHeader& header) override;
    void queue(Buffer& buffer, std::uint32_t length);
    // Waits for the device to return the oldest outstanding buffer.
    void awaitReturn(Buffer& buffer);
    void rotate();
    void completeFillBuffer();
    Buffer& slot(unsigned i) { return buffers_[order_[i]]; }

    unsigned channelCount_;
    std::uint32_t bufferSize_;
    std::uint32_t capacity_;
    std::uint32_t frameStride_;  // bytes one channel's sample advances
    PcmFormat format_;
    std::unique_ptr<WaveOutDevice> device_;
    std::atomic<WaveOutDevice*>& deviceSlot_;
    std::array<Buffer, kBufferCount> buffers_;
    std::array<unsigned, kBufferCount> order_{0, 1, 2};  // first, second, fill
    std::array<std::uint32_t, 2> writeOffset_{};
    std::uint32_t framesInBuffer_ = 0;
    std::uint32_t buffersFilled_ = 0;
    bool stopping_ = false;
    bool lostTrack_ = false;  // a wait ran out while a buffer was still out
    std::counting_semaphore<1024> returned_{0};
};

}  // namespace zenlith
