#include "player/wave_out_sink.h"

#include <algorithm>
#include <cstring>

#include "platform/process_exit.h"

namespace zenlith {
namespace {

// The most samples per channel any frame carries; buffers hold 32 of those, so
// that a stream whose frames grow (a change of layer) never overruns one.
constexpr std::uint32_t kMaxSamplesPerFrame = 1152;

}  // namespace

WaveOutSink::WaveOutSink(SoundOutput& output, unsigned channelCount, const FrameHeader& firstFrame,
                         MessageBoxService& messages)
    : channelCount_(channelCount == 1 ? 1 : 2),
      bufferSize_(kFramesPerBuffer * firstFrame.samplesPerFrame() * 2 * channelCount_),
      capacity_(kFramesPerBuffer * kMaxSamplesPerFrame * channelCount_),
      format_{firstFrame.sampleRate(), channelCount_},
      fill_(std::make_unique<std::int16_t[]>(capacity_)) {
    SoundOutput::Opened opened = output.open(format_);
    if (!opened.stream) {
        messages.show(nullptr, "Could not open wave device.", "Audio playback error",
                      MessageButtons::Ok, MessageIcon::Stop);
        os::exitProcess(-1);
    }
    stream_ = std::move(opened.stream);
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = k;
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
    if (stream_->write(fill_.get(), frames) == SoundError::Interrupted) stopping_ = true;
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
    if (stream_->drain() == SoundError::Interrupted) stopping_ = true;
    return !stopping_;
}

void WaveOutSink::interrupt() {
    const std::lock_guard lock(streamMutex_);
    if (stream_) stream_->interrupt();
}

WaveOutSink::~WaveOutSink() {
    if (!stopping_) drain();
    if (stopping_) stream_->stop();
    std::unique_ptr<SoundStream> stream;
    {
        const std::lock_guard lock(streamMutex_);
        stream = std::move(stream_);
    }
}

}  // namespace zenlith
