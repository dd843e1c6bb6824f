#include "player/wave_out_sink.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/process_exit.h"

namespace zenlith {
namespace {

// The most samples per channel any frame carries; buffers hold 32 of those, so
// that a file whose frames grow (a change of layer) never overruns one.
constexpr std::uint32_t kMaxSamplesPerFrame = 1152;

}  // namespace

WaveOutSink::WaveOutSink(WaveOut& waveOut, unsigned channelCount, const FrameHeader& firstFrame,
                         std::atomic<WaveOutDevice*>& deviceSlot, MessageBoxService& messages)
    : channelCount_(channelCount == 1 ? 1 : 2),
      bufferSize_(kFramesPerBuffer * firstFrame.samplesPerFrame() * 2 * channelCount_),
      capacity_(kFramesPerBuffer * kMaxSamplesPerFrame * 2 * channelCount_),
      frameStride_(2 * channelCount_),
      deviceSlot_(deviceSlot) {
    const auto channels = static_cast<std::uint16_t>(channelCount_);
    format_.formatTag = 1;
    format_.channels = channels;
    format_.samplesPerSecond = firstFrame.sampleRate();
    format_.averageBytesPerSecond = format_.samplesPerSecond * channelCount_ * 2;
    format_.blockAlign = static_cast<std::uint16_t>(channels * 2);
    format_.bitsPerSample = 16;
    format_.extraSize = 0;

    WaveOutResult result = WaveOutResult::kNoError;
    device_ = waveOut.open(format_, *this, result);
    if (!device_) {
        messages.show(nullptr, "Could not open wave device.", "Audio playback error",
                      MessageButtons::Ok, MessageIcon::Stop);
        os::exitProcess(-1);
    }
    deviceSlot_.store(device_.get());

    for (Buffer& buffer : buffers_) {
        buffer.data = std::make_unique<std::uint8_t[]>(capacity_);
        buffer.header.data = buffer.data.get();
        buffer.header.bufferLength = bufferSize_;
    }
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = 2 * k;
}

void WaveOutSink::putSample(int channel, int sample) {
    if (channel < 0 || static_cast<unsigned>(channel) >= channelCount_) return;
    std::uint32_t& offset = writeOffset_[static_cast<unsigned>(channel)];
    if (offset + 2 > capacity_) return;
    std::uint8_t* out = slot(2).data.get() + offset;
    out[0] = static_cast<std::uint8_t>(sample & 0xFF);
    out[1] = static_cast<std::uint8_t>((sample >> 8) & 0xFF);
    offset += frameStride_;
}

void WaveOutSink::putSlot(int channel, const std::int16_t (&samples)[32]) {
    if (channel < 0 || static_cast<unsigned>(channel) >= channelCount_) return;
    std::uint32_t& offset = writeOffset_[static_cast<unsigned>(channel)];
    if (offset + 31 * frameStride_ + 2 > capacity_) {
        for (const std::int16_t sample : samples) putSample(channel, sample);
        return;
    }
    std::uint8_t* out = slot(2).data.get() + offset;
    if constexpr (std::endian::native == std::endian::little) {
        if (channelCount_ == 1) {
            std::memcpy(out, samples, sizeof samples);
        } else {
            for (unsigned i = 0; i < 32; ++i) std::memcpy(out + i * 4, &samples[i], 2);
        }
    } else {
        for (unsigned i = 0; i < 32; ++i) {
            const auto bits = static_cast<std::uint16_t>(samples[i]);
            out[i * frameStride_] = static_cast<std::uint8_t>(bits & 0xFF);
            out[i * frameStride_ + 1] = static_cast<std::uint8_t>(bits >> 8);
        }
    }
    offset += 32 * frameStride_;
}

void WaveOutSink::bufferDone(WaveHeader&) {
    // The device's thread: count the return, nothing else.
    returned_.release();
}

void WaveOutSink::queue(Buffer& buffer, std::uint32_t length) {
    buffer.header.bufferLength = length;
    buffer.header.user = 1;
    device_->prepare(buffer.header);
    device_->write(buffer.header);
    buffer.queued = true;
}

void WaveOutSink::awaitReturn(Buffer& buffer) {
    if (!buffer.queued) return;
    if (!returned_.try_acquire_for(std::chrono::milliseconds(kWaitMs))) lostTrack_ = true;
    buffer.queued = false;
    buffer.header.user = 0;
    if (device_->unprepare(buffer.header) == WaveOutResult::kStillPlaying) {
        // The device kept the buffer past the wait: take every buffer back
        // before this one is written again.
        device_->reset();
        device_->unprepare(buffer.header);
    }
}

void WaveOutSink::rotate() {
    // (first, second, fill) becomes (fill, first, second).
    order_ = {order_[2], order_[0], order_[1]};
}

void WaveOutSink::completeFillBuffer() {
    framesInBuffer_ = 0;
    std::uint32_t used = 0;
    for (unsigned k = 0; k < channelCount_; ++k) used = std::max(used, writeOffset_[k] - 2 * k);
    Buffer& fill = slot(2);
    fill.header.bufferLength = std::max(used, 2u);
    if (buffersFilled_ == 2) {
        queue(fill, fill.header.bufferLength);
        rotate();
        awaitReturn(slot(2));
    } else if (++buffersFilled_ == 1) {
        rotate();  // the first full buffer is held back
    } else {
        queue(slot(0), slot(0).header.bufferLength);
        rotate();
        queue(slot(0), slot(0).header.bufferLength);
    }
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = 2 * k;
}

void WaveOutSink::endFrame() {
    ++framesInBuffer_;
    const std::uint32_t maxFrameBytes = kMaxSamplesPerFrame * frameStride_;
    const std::uint32_t filled = writeOffset_[0];
    if (framesInBuffer_ < kFramesPerBuffer && filled + maxFrameBytes <= capacity_) return;
    completeFillBuffer();
}

WaveOutSink::~WaveOutSink() {
    if (stopping_) {
        device_->reset();  // every queued buffer comes back at once
        for (Buffer& buffer : buffers_) buffer.queued = false;
    } else {
        if (buffersFilled_ == 1) queue(slot(0), slot(0).header.bufferLength);
        if (framesInBuffer_ > 0) {
            Buffer& fill = slot(2);
            std::uint32_t used = 0;
            for (unsigned k = 0; k < channelCount_; ++k) {
                used = std::max(used, writeOffset_[k] - 2 * k);
            }
            const std::uint32_t length = std::max(used, bufferSize_);
            std::memset(fill.data.get() + used, 0, length - used);
            queue(fill, length);
            rotate();
        }
        // Oldest first: fill, second, first; only the buffers still out.
        for (const unsigned i : {2u, 1u, 0u}) awaitReturn(slot(i));
    }
    if (lostTrack_) device_->reset();
    for (Buffer& buffer : buffers_) device_->unprepare(buffer.header);
    while (device_->close() == WaveOutResult::kStillPlaying) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kCloseRetryMs));
    }
    deviceSlot_.store(nullptr);
}

}  // namespace zenlith
