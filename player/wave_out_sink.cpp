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
// that a stream whose frames grow (a change of layer) never overruns one.
constexpr std::uint32_t kMaxSamplesPerFrame = 1152;
// While the device plays out, its position is looked at this often.
constexpr std::uint32_t kPositionPollMs = 10;
// How short of the end a position that has stood still this long may rest.
constexpr std::uint64_t kTailMs = 30;

using Clock = std::chrono::steady_clock;

}  // namespace

WaveOutSink::WaveOutSink(WaveOut& waveOut, unsigned channelCount, const FrameHeader& firstFrame,
                         MessageBoxService& messages)
    : channelCount_(channelCount == 1 ? 1 : 2),
      bufferSize_(kFramesPerBuffer * firstFrame.samplesPerFrame() * 2 * channelCount_),
      capacity_(kFramesPerBuffer * kMaxSamplesPerFrame * 2 * channelCount_),
      frameStride_(2 * channelCount_) {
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

    for (Buffer& buffer : buffers_) {
        buffer.data = std::make_unique<std::uint8_t[]>(capacity_);
        buffer.header.data = buffer.data.get();
        buffer.header.bufferLength = bufferSize_;
    }
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = 2 * k;
}

bool WaveOutSink::carries(unsigned sampleRate, unsigned channelCount) const {
    return sampleRate == format_.samplesPerSecond && channelCount == channelCount_;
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
    const std::lock_guard lock(waitMutex_);
    ++returned_;
    waitChanged_.notify_all();
}

void WaveOutSink::interrupt() {
    const std::lock_guard lock(waitMutex_);
    interrupted_ = true;
    waitChanged_.notify_all();
}

bool WaveOutSink::interrupted() {
    const std::lock_guard lock(waitMutex_);
    return interrupted_;
}

void WaveOutSink::queue(Buffer& buffer, std::uint32_t length) {
    if (stopping_ || length == 0) return;
    buffer.header.bufferLength = length;
    buffer.header.user = 1;
    device_->prepare(buffer.header);
    // A buffer the device refused never comes back: nothing to wait for.
    if (device_->write(buffer.header) != WaveOutResult::kNoError) return;
    buffer.sequence = ++written_;
    samplesQueued_ += length / frameStride_;
}

bool WaveOutSink::awaitReturn(Buffer& buffer) {
    if (buffer.sequence == 0) return true;
    bool back = false;
    bool stop = false;
    {
        std::unique_lock lock(waitMutex_);
        waitChanged_.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                              [&] { return returned_ >= buffer.sequence || interrupted_; });
        back = returned_ >= buffer.sequence;
        stop = interrupted_;
    }
    if (stop) {
        stopping_ = true;
        resetDevice();
        return false;
    }
    // The device kept the buffer past the wait: every buffer comes back
    // before this one is written again.
    if (!back) resetDevice();
    buffer.sequence = 0;
    buffer.header.user = 0;
    device_->unprepare(buffer.header);
    return true;
}

bool WaveOutSink::awaitAllReturned(std::uint32_t timeoutMs, bool interruptible) {
    std::unique_lock lock(waitMutex_);
    waitChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return returned_ >= written_ || (interruptible && interrupted_); });
    return returned_ >= written_;
}

void WaveOutSink::resetDevice() {
    device_->reset();
    // The returned buffers may still be on their way through the callback,
    // which touches them: they stay until it has come, stop or not.
    awaitAllReturned(kDrainMarginMs, false);
    for (Buffer& buffer : buffers_) buffer.sequence = 0;
    samplesQueued_ = 0;
}

void WaveOutSink::rotate() {
    // (first, second, fill) becomes (fill, first, second).
    order_ = {order_[2], order_[0], order_[1]};
}

std::uint32_t WaveOutSink::usedBytes() const {
    std::uint32_t used = 0;
    for (unsigned k = 0; k < channelCount_; ++k) used = std::max(used, writeOffset_[k] - 2 * k);
    return used;
}

void WaveOutSink::completeFillBuffer() {
    framesInBuffer_ = 0;
    Buffer& fill = slot(2);
    fill.header.bufferLength = usedBytes();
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

bool WaveOutSink::drain() {
    if (drained_ || stopping_) return !stopping_;
    drained_ = true;
    if (buffersFilled_ == 1) queue(slot(0), slot(0).header.bufferLength);
    // No padding: the stream ends with its last sample.
    if (const std::uint32_t used = usedBytes(); used > 0) {
        queue(slot(2), used);
        rotate();
    }
    framesInBuffer_ = 0;
    for (unsigned k = 0; k < 2; ++k) writeOffset_[k] = 2 * k;
    return awaitPlayed();
}

bool WaveOutSink::awaitPlayed() {
    using std::chrono::milliseconds;
    const std::uint64_t rate = std::max<std::uint32_t>(format_.samplesPerSecond, 1);
    std::uint32_t played = 0;
    if (device_->position(played) != WaveOutResult::kNoError) {
        // Without a position, the returned buffers say what was played.
        const std::uint64_t ms = std::uint64_t{samplesQueued_} * 1000 / rate + kDrainMarginMs;
        awaitAllReturned(static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, kWaitMs)), true);
        if (!interrupted()) return true;
        stopping_ = true;
        resetDevice();
        return false;
    }
    // Still to be heard; a position past the end counts as none.
    const auto left = [&] {
        const std::uint32_t samples = samplesQueued_ - played;
        return samples > 0x7FFFFFFFu ? 0u : samples;
    };
    // A position taken from a sound server's latency may come to rest a few
    // milliseconds short of the end: once it stands still that close, the
    // sound has been heard (the device's close plays out any rest).
    const auto tail = static_cast<std::uint32_t>(rate * kTailMs / 1000);
    const auto duration = [&](std::uint32_t samples) {
        return milliseconds(std::uint64_t{samples} * 1000 / rate + 1);
    };
    // What is left must be heard within its duration and the margin from
    // the last time the position moved; a stream that has not started yet
    // (a device's start takes a while) gets kStartAllowanceMs more.
    const milliseconds start(played == 0 ? kStartAllowanceMs : 0);
    Clock::time_point deadline =
        Clock::now() + duration(left()) + milliseconds(kDrainMarginMs) + start;
    std::uint32_t before = played;
    Clock::time_point moved = Clock::now();
    while (left() > 0) {
        const Clock::time_point now = Clock::now();
        if (played != before) {
            before = played;
            moved = now;
            deadline = std::max(deadline, now + duration(left()) + milliseconds(kDrainMarginMs));
        }
        if (left() <= tail && now - moved >= milliseconds(kTailMs)) break;
        // A device that does not keep up is not waited for any longer.
        if (now >= deadline) break;
        const auto pause = std::min<Clock::duration>(
            {duration(left()), milliseconds(kPositionPollMs), deadline - now});
        {
            std::unique_lock lock(waitMutex_);
            if (waitChanged_.wait_for(lock, pause, [&] { return interrupted_; })) {
                lock.unlock();
                stopping_ = true;
                resetDevice();
                return false;
            }
        }
        if (device_->position(played) != WaveOutResult::kNoError) break;
    }
    return true;
}

WaveOutSink::~WaveOutSink() {
    if (!stopping_) drain();
    if (stopping_) {
        resetDevice();  // every queued buffer comes back at once
    } else if (!awaitAllReturned(kDrainMarginMs, true)) {
        // Heard, by the position, but not given back in time.
        resetDevice();
    }
    for (Buffer& buffer : buffers_) device_->unprepare(buffer.header);
    for (std::uint32_t tries = 1; device_->close() == WaveOutResult::kStillPlaying; ++tries) {
        if (tries == kCloseTries) {
            device_->reset();
        } else if (tries > kCloseTries) {
            break;  // the device keeps its buffers: it is left to its own destructor
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kCloseRetryMs));
    }
}

}  // namespace zenlith
