#include "player/wave_out_sink.h"

#include <algorithm>
#include <cstring>

namespace zenlith {
namespace {

// The most samples per channel any frame carries; buffers hold 32 of those, so
// that a stream whose frames grow (a change of layer) never overruns one.
constexpr std::uint32_t kMaxSamplesPerFrame = 1152;

}  // namespace

WaveOutSink::WaveOutSink(SoundOutput& output, unsigned channelCount, const FrameHeader& firstFrame,
                         SoundWatcher& watcher)
    : output_(output),
      watcher_(watcher),
      channelCount_(channelCount == 1 ? 1 : 2),
      bufferSize_(kFramesPerBuffer * firstFrame.samplesPerFrame() * 2 * channelCount_),
      capacity_(kFramesPerBuffer * kMaxSamplesPerFrame * channelCount_),
      format_{firstFrame.sampleRate(), channelCount_},
      fill_(std::make_unique<std::int16_t[]>(capacity_)) {
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = k;
    const SoundError error = openStream();
    if (error == SoundError::None) {
        watcher_.soundPlays();
    } else {
        watcher_.soundFailed(error);
    }
}

SoundError WaveOutSink::openStream() {
    nextOpen_ = Clock::now() + kRetryMs;
    SoundOutput::Opened opened = output_.open(format_);
    if (!opened.stream) return opened.error;
    const std::lock_guard lock(mutex_);
    stream_ = std::move(opened.stream);
    if (interrupted_) stream_->interrupt();
    return SoundError::None;
}

void WaveOutSink::closeStream(bool drop) {
    std::unique_ptr<SoundStream> stream;
    {
        const std::lock_guard lock(mutex_);
        stream = std::move(stream_);
    }
    if (stream && drop) stream->stop();
}

bool WaveOutSink::carries(unsigned sampleRate, unsigned channelCount) const {
    return sampleRate == format_.sampleRate && channelCount == channelCount_;
}

void WaveOutSink::putSample(int channel, int sample) {
    if (channel < 0 || static_cast<unsigned>(channel) >= channelCount_) return;
    std::uint32_t& offset = writeOffset_[static_cast<unsigned>(channel)];
    if (offset >= capacity_) return;
    fill_[offset] = static_cast<std::int16_t>(sample);
    offset += channelCount_;
}

void WaveOutSink::putSlot(int channel, const std::int16_t (&samples)[32]) {
    if (channel < 0 || static_cast<unsigned>(channel) >= channelCount_) return;
    std::uint32_t& offset = writeOffset_[static_cast<unsigned>(channel)];
    if (offset + 31 * channelCount_ >= capacity_) {
        for (const std::int16_t sample : samples) putSample(channel, sample);
        return;
    }
    if (channelCount_ == 1) {
        std::memcpy(&fill_[offset], samples, sizeof samples);
    } else {
        for (unsigned i = 0; i < 32; ++i) fill_[offset + 2 * i] = samples[i];
    }
    offset += 32 * channelCount_;
}

std::uint32_t WaveOutSink::usedFrames() const {
    std::uint32_t used = 0;
    for (unsigned k = 0; k < channelCount_; ++k) used = std::max(used, writeOffset_[k] - k);
    return used / channelCount_;
}

void WaveOutSink::writeBuffer() {
    const std::uint32_t frames = usedFrames();
    framesInBuffer_ = 0;
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = k;
    if (frames == 0 || stopping_) return;
    if (!stream_ && Clock::now() >= nextOpen_ && openStream() == SoundError::None) {
        watcher_.soundPlays();
    }
    if (stream_) {
        const SoundError error = stream_->write(fill_.get(), frames);
        if (error == SoundError::None) return;
        if (error == SoundError::Interrupted) {
            stopping_ = true;
            return;
        }
        // This buffer and what the device still held are not heard.
        closeStream(true);
        nextOpen_ = Clock::now() + kRetryMs;
        watcher_.soundFailed(error);
    }
    const auto duration = std::chrono::microseconds(std::uint64_t{frames} * 1000000 /
                                                    std::max<std::uint32_t>(format_.sampleRate, 1));
    unheardUntil_ = std::max(unheardUntil_, Clock::now()) + duration;
    // Ahead of the sound's time by a buffer at most, as with a device.
    if (!waitUntil(unheardUntil_ - duration)) stopping_ = true;
}

bool WaveOutSink::waitUntil(Clock::time_point until) {
    std::unique_lock lock(mutex_);
    return !interruptChanged_.wait_until(lock, until, [this] { return interrupted_; });
}

void WaveOutSink::endFrame() {
    ++framesInBuffer_;
    const std::uint32_t maxFrameSamples = kMaxSamplesPerFrame * channelCount_;
    if (framesInBuffer_ < kFramesPerBuffer && writeOffset_[0] + maxFrameSamples <= capacity_) {
        return;
    }
    writeBuffer();
}

bool WaveOutSink::drain() {
    if (drained_ || stopping_) return !stopping_;
    drained_ = true;
    // No padding: the stream ends with its last sample.
    writeBuffer();
    if (stopping_) return false;
    if (!stream_) {
        if (!waitUntil(unheardUntil_)) stopping_ = true;
        return !stopping_;
    }
    const SoundError error = stream_->drain();
    if (error == SoundError::Interrupted) {
        stopping_ = true;
    } else if (error != SoundError::None) {
        closeStream(true);
        watcher_.soundFailed(error);
    }
    return !stopping_;
}

void WaveOutSink::interrupt() {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
    if (stream_) stream_->interrupt();
    interruptChanged_.notify_all();
}

WaveOutSink::~WaveOutSink() {
    if (!stopping_) drain();
    closeStream(stopping_);
}

}  // namespace zenlith
