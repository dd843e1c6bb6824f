#include "platform/linux/alsa_wave_out_device.h"

namespace zenlith {
namespace {

constexpr int kWaitMs = 50;

}  // namespace

AlsaWaveOutDevice::AlsaWaveOutDevice(snd_pcm_t* pcm, unsigned bytesPerFrame,
                                     WaveOutCallback& callback)
    : pcm_(pcm), bytesPerFrame_(bytesPerFrame), callback_(callback) {
    thread_ = std::thread([this] { run(); });
}

AlsaWaveOutDevice::~AlsaWaveOutDevice() {
    if (!closed_) {
        reset();
        close();
    }
}

WaveOutResult AlsaWaveOutDevice::prepare(WaveHeader& header) {
    header.flags |= WaveHeader::kPrepared;
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::unprepare(WaveHeader& header) {
    const std::lock_guard lock(mutex_);
    if (header.flags & WaveHeader::kInQueue) return WaveOutResult::kStillPlaying;
    header.flags &= ~WaveHeader::kPrepared;
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::write(WaveHeader& header) {
    const std::lock_guard lock(mutex_);
    if (closed_) return WaveOutResult::kInvalidHandle;
    if (!(header.flags & WaveHeader::kPrepared)) return WaveOutResult::kUnprepared;
    if (header.flags & WaveHeader::kInQueue) return WaveOutResult::kStillPlaying;
    if (count_ == kQueueSize) return WaveOutResult::kNoMemory;
    header.flags = (header.flags & ~WaveHeader::kDone) | WaveHeader::kInQueue;
    queue_[(head_ + count_) % kQueueSize] = &header;
    ++count_;
    changed_.notify_all();
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::reset() {
    std::unique_lock lock(mutex_);
    if (closed_) return WaveOutResult::kInvalidHandle;
    resetRequested_ = true;
    changed_.notify_all();
    // The device thread drops the sound and returns the buffers, then clears the request.
    changed_.wait(lock, [this] { return !resetRequested_; });
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::close() {
    {
        const std::lock_guard lock(mutex_);
        if (closed_) return WaveOutResult::kInvalidHandle;
        if (count_ > 0) return WaveOutResult::kStillPlaying;
        quit_ = true;
        closed_ = true;
        changed_.notify_all();
    }
    thread_.join();
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return WaveOutResult::kNoError;
}

void AlsaWaveOutDevice::finish(WaveHeader& header) {
    header.flags = (header.flags & ~WaveHeader::kInQueue) | WaveHeader::kDone;
}

void AlsaWaveOutDevice::returnQueued() {
    // Called with the lock held; the callbacks may not call into the device.
    while (count_ > 0) {
        WaveHeader* header = queue_[head_];
        head_ = (head_ + 1) % kQueueSize;
        --count_;
        finish(*header);
        callback_.bufferDone(*header);
    }
}

bool AlsaWaveOutDevice::play(const WaveHeader& header) {
    const snd_pcm_uframes_t total = header.bufferLength / bytesPerFrame_;
    snd_pcm_uframes_t done = 0;
    while (done < total) {
        {
            const std::lock_guard lock(mutex_);
            if (resetRequested_ || quit_) return false;
        }
        const int ready = snd_pcm_wait(pcm_, kWaitMs);
        if (ready < 0) {
            if (snd_pcm_recover(pcm_, ready, 1) < 0) return true;  // give the buffer up
            continue;
        }
        if (ready == 0) continue;
        const snd_pcm_sframes_t written =
            snd_pcm_writei(pcm_, header.data + done * bytesPerFrame_, total - done);
        if (written == -EAGAIN) continue;
        if (written < 0) {
            if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return true;
            continue;
        }
        done += static_cast<snd_pcm_uframes_t>(written);
    }
    return true;
}

void AlsaWaveOutDevice::run() {
    for (;;) {
        WaveHeader* current = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return quit_ || resetRequested_ || count_ > 0; });
            if (resetRequested_) {
                snd_pcm_drop(pcm_);
                snd_pcm_prepare(pcm_);
                returnQueued();
                resetRequested_ = false;
                changed_.notify_all();
                continue;
            }
            if (quit_) break;
            current = queue_[head_];
        }
        const bool complete = play(*current);
        const std::lock_guard lock(mutex_);
        if (!complete) continue;  // the reset or the end returns it
        // The buffer is handed on only if a reset has not returned it meanwhile.
        if (count_ > 0 && queue_[head_] == current) {
            head_ = (head_ + 1) % kQueueSize;
            --count_;
            finish(*current);
            callback_.bufferDone(*current);
            changed_.notify_all();
        }
    }
    // Let what was written play out before the device goes.
    snd_pcm_nonblock(pcm_, 0);
    snd_pcm_drain(pcm_);
}

}  // namespace zenlith
