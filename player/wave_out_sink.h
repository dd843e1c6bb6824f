#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "platform/message_box.h"
#include "platform/wave_out.h"

namespace zenlith {

// Plays decoded PCM through the wave-out device: 32 frames of interleaved
// 16-bit samples per buffer, two buffers on the device while the third
// fills, playback held back until two are full. One sink is one continuous
// stream: the samples of files that follow each other in it join without a
// gap. drain() plays out what is left; setStopping() or interrupt() drop it.
//
// Used by one thread (the MP3 thread); interrupt() may come from any thread.
class WaveOutSink final : public PcmSink, private WaveOutCallback {
  public:
    static constexpr std::uint32_t kFramesPerBuffer = 32;
    static constexpr std::uint32_t kBufferCount = 3;
    // The longest wait for the device to give a buffer back.
    static constexpr std::uint32_t kWaitMs = 10000;
    // The drain waits for the queued sound's duration and at most this much
    // more, from the last time the device's position moved; a device that
    // has not started playing yet is given kStartAllowanceMs besides.
    static constexpr std::uint32_t kDrainMarginMs = 500;
    static constexpr std::uint32_t kStartAllowanceMs = 1000;
    static constexpr std::uint32_t kCloseRetryMs = 256;
    static constexpr std::uint32_t kCloseTries = 4;

    // Opens the device. A device that does not open ends the program with
    // exit code -1 after its message.
    WaveOutSink(WaveOut& waveOut, unsigned channelCount, const FrameHeader& firstFrame,
                MessageBoxService& messages);
    // Drains, unless stopping or drained already, and closes the device.
    ~WaveOutSink() override;
    WaveOutSink(const WaveOutSink&) = delete;
    WaveOutSink& operator=(const WaveOutSink&) = delete;

    void putSample(int channel, int sample) override;
    void putSlot(int channel, const std::int16_t (&samples)[32]) override;
    void endFrame() override;
    void setStopping() override { stopping_ = true; }

    // Whether samples of this rate and channel count go on in this stream.
    bool carries(unsigned sampleRate, unsigned channelCount) const;
    // Queues what is left (the part-filled buffer with its samples only) and
    // waits until the device has played all of it, by the device's position,
    // while the device keeps up (see kDrainMarginMs). False when interrupted:
    // the sound is dropped then.
    bool drain();
    // Any thread: ends the sink's waits at once, and its sound is dropped.
    void interrupt();

    std::uint32_t bufferSize() const { return bufferSize_; }
    const PcmFormat& format() const { return format_; }

  private:
    struct Buffer {
        WaveHeader header;
        std::unique_ptr<std::uint8_t[]> data;
        std::uint64_t sequence = 0;  // its number among the buffers written; 0 when not out
    };

    void bufferDone(WaveHeader& header) override;
    void queue(Buffer& buffer, std::uint32_t length);
    // Waits for the device to give the buffer back; false when interrupted.
    bool awaitReturn(Buffer& buffer);
    // Waits until every buffer written has come back, or the time is up (or
    // an interrupt comes, when interruptible).
    bool awaitAllReturned(std::uint32_t timeoutMs, bool interruptible);
    // Waits by the device's position until everything queued has been heard.
    bool awaitPlayed();
    // Takes every buffer back from the device; the sound is lost.
    void resetDevice();
    bool interrupted();
    std::uint32_t usedBytes() const;
    void rotate();
    void completeFillBuffer();
    Buffer& slot(unsigned i) { return buffers_[order_[i]]; }

    unsigned channelCount_;
    std::uint32_t bufferSize_;
    std::uint32_t capacity_;
    std::uint32_t frameStride_;  // bytes one channel's sample advances
    PcmFormat format_;
    std::unique_ptr<WaveOutDevice> device_;
    std::array<Buffer, kBufferCount> buffers_;
    std::array<unsigned, kBufferCount> order_{0, 1, 2};  // first, second, fill
    std::array<std::uint32_t, 2> writeOffset_{};
    std::uint32_t framesInBuffer_ = 0;
    std::uint32_t buffersFilled_ = 0;
    std::uint64_t written_ = 0;  // buffers written to the device
    // Sample frames written since the open or the last reset, modulo 2^32,
    // as the device counts its position.
    std::uint32_t samplesQueued_ = 0;
    bool stopping_ = false;
    bool drained_ = false;

    // Shared with the device's callback and with interrupt().
    std::mutex waitMutex_;
    std::condition_variable waitChanged_;
    std::uint64_t returned_ = 0;  // buffers the device has given back
    bool interrupted_ = false;
};

}  // namespace zenlith
