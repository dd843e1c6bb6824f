#include "platform/linux/alsa/alsa_wave_out_device.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace zenlith {
namespace {

// Enough to ride out a busy moment of the system, short enough to answer a reset quickly.
constexpr unsigned kLatencyUs = 250000;
// The thread writes to ALSA from a copy of its own, this many frames at a time.
constexpr snd_pcm_uframes_t kStageFrames = 4096;
// While sound is still in ALSA's buffer, the position is read this often.
constexpr auto kPositionPoll = std::chrono::milliseconds(5);
// A wait for room in ALSA's buffer looks at the requests at least this often.
constexpr int kWritablePollMs = 100;
constexpr std::size_t kQueueSize = 16;

}  // namespace

struct AlsaWaveOutDevice::State {
    std::mutex mutex;
    std::condition_variable changed;
    // Null once the device has been given up: no buffer is touched again.
    WaveOutCallback* callback = nullptr;
    int wakeFd = -1;  // wakes the thread from its wait for ALSA
    // The open, as the thread answered it.
    bool answered = false;
    WaveOutResult openResult = WaveOutResult::kNoError;
    // Buffers not yet handed to ALSA in full; the first `copied` bytes of the
    // head are in ALSA or in the thread's copy.
    std::array<WaveHeader*, kQueueSize> queue{};
    std::size_t head = 0;
    std::size_t count = 0;
    std::uint32_t copied = 0;
    bool resetRequested = false;
    bool closeRequested = false;
    bool closed = false;
    bool abandoned = false;
    bool ended = false;  // the thread has let go of the PCM
    // Frames since the open or the last reset.
    std::uint64_t framesWritten = 0;
    std::uint64_t framesPlayed = 0;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // The rest, with the lock held.
    void wake() {
        changed.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
    }
    void complete(WaveHeader& header) {
        header.flags = (header.flags & ~WaveHeader::kInQueue) | WaveHeader::kDone;
        // The callback may not call into the device: it runs under this lock.
        if (callback != nullptr) callback->bufferDone(header);
    }
    void popHead() {
        WaveHeader* header = queue[head];
        head = (head + 1) % kQueueSize;
        --count;
        copied = 0;
        complete(*header);
    }
    void returnQueued() {
        while (count > 0) popHead();
    }
    void abandon() {
        abandoned = true;
        returnQueued();
        callback = nullptr;
        wake();
    }
};

namespace {

using State = AlsaWaveOutDevice::State;

// The device's thread: writes the queued buffers to the PCM, answers the
// requests of the callers and keeps the played position.
class PcmWriter {
  public:
    PcmWriter(State& state, snd_pcm_t* pcm, unsigned bytesPerFrame)
        : s_(state),
          pcm_(pcm),
          bytesPerFrame_(bytesPerFrame),
          stage_(kStageFrames * bytesPerFrame) {
        const int count = snd_pcm_poll_descriptors_count(pcm_);
        fds_.resize(static_cast<std::size_t>(std::max(count, 0)) + 1);
    }

    void run() {
        std::unique_lock lock(s_.mutex);
        while (!s_.abandoned) {
            if (s_.resetRequested) {
                lock.unlock();
                snd_pcm_drop(pcm_);
                snd_pcm_prepare(pcm_);
                lock.lock();
                if (s_.abandoned) break;
                s_.returnQueued();
                stageFrames_ = stageDone_ = 0;
                s_.framesWritten = s_.framesPlayed = 0;
                dropOnClose_ = true;
                s_.resetRequested = false;
                s_.changed.notify_all();
                continue;
            }
            if (stageDone_ == stageFrames_ && s_.count > 0) takeChunk();
            if (stageDone_ < stageFrames_) {
                lock.unlock();
                writeStage();
                lock.lock();
                continue;
            }
            if (s_.closeRequested) break;
            // Nothing to write: keep the position while ALSA still plays.
            const bool sounding = s_.framesPlayed < s_.framesWritten;
            lock.unlock();
            if (sounding) {
                // A short last stretch may never fill the buffer up to the
                // start threshold.
                if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
                updatePosition();
            }
            lock.lock();
            const auto waiting = [this] {
                return !(s_.abandoned || s_.resetRequested || s_.closeRequested || s_.count > 0);
            };
            if (!waiting()) continue;
            if (sounding) {
                s_.changed.wait_for(lock, kPositionPoll);
            } else {
                s_.changed.wait(lock, [&] { return !waiting(); });
            }
        }
        const bool drain = !s_.abandoned && !dropOnClose_;
        lock.unlock();
        // What was written plays out (a file device writes its last bytes
        // here); the player has already waited for it by the position.
        if (drain) {
            snd_pcm_nonblock(pcm_, 0);
            snd_pcm_drain(pcm_);
        } else {
            snd_pcm_drop(pcm_);
        }
        snd_pcm_close(pcm_);
        lock.lock();
        s_.ended = true;
        s_.changed.notify_all();
    }

  private:
    // With the lock held: copies the next stretch of the head buffer.
    void takeChunk() {
        WaveHeader& header = *s_.queue[s_.head];
        const std::uint32_t total = header.bufferLength / bytesPerFrame_ * bytesPerFrame_;
        const std::uint32_t n = std::min<std::uint32_t>(total - std::min(s_.copied, total),
                                                        static_cast<std::uint32_t>(stage_.size()));
        if (n == 0) {
            s_.popHead();
            return;
        }
        std::memcpy(stage_.data(), header.data + s_.copied, n);
        s_.copied += n;
        stageFrames_ = n / bytesPerFrame_;
        stageDone_ = 0;
        stageEndsHead_ = s_.copied >= total;
    }

    void writeStage() {
        while (stageDone_ < stageFrames_) {
            const snd_pcm_sframes_t written = snd_pcm_writei(
                pcm_, stage_.data() + stageDone_ * bytesPerFrame_, stageFrames_ - stageDone_);
            if (written == -EAGAIN) {
                if (!waitWritable()) return;
                continue;
            }
            if (written < 0) {
                // A stretch that cannot be written after a recovery is given up.
                if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) {
                    stageDone_ = stageFrames_;
                }
                continue;
            }
            stageDone_ += static_cast<snd_pcm_uframes_t>(written);
            {
                const std::lock_guard lock(s_.mutex);
                if (s_.abandoned) return;
                s_.framesWritten += static_cast<std::uint64_t>(written);
                dropOnClose_ = false;
            }
            updatePosition();
        }
        const std::lock_guard lock(s_.mutex);
        if (!s_.abandoned && stageEndsHead_ && s_.count > 0) s_.popHead();
    }

    // Waits for room in ALSA's buffer or a request; false when a reset or
    // the end of the device calls the writing off.
    bool waitWritable() {
        const int count = static_cast<int>(fds_.size()) - 1;
        const int filled =
            snd_pcm_poll_descriptors(pcm_, fds_.data(), static_cast<unsigned>(count));
        fds_[static_cast<std::size_t>(filled)] = {s_.wakeFd, POLLIN, 0};
        ::poll(fds_.data(), static_cast<nfds_t>(filled + 1), kWritablePollMs);
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t read = ::read(s_.wakeFd, &wakes, sizeof wakes);
        updatePosition();
        const std::lock_guard lock(s_.mutex);
        return !(s_.resetRequested || s_.abandoned);
    }

    void updatePosition() {
        snd_pcm_sframes_t delay = 0;
        const bool known = snd_pcm_delay(pcm_, &delay) == 0;
        // After an underrun everything written has been heard.
        const bool ranDry = !known && snd_pcm_state(pcm_) == SND_PCM_STATE_XRUN;
        const std::lock_guard lock(s_.mutex);
        std::uint64_t played = s_.framesPlayed;
        if (known) {
            const auto queued = static_cast<std::uint64_t>(std::max<snd_pcm_sframes_t>(delay, 0));
            played = s_.framesWritten - std::min(queued, s_.framesWritten);
        } else if (ranDry) {
            played = s_.framesWritten;
        }
        s_.framesPlayed = std::max(s_.framesPlayed, played);
    }

    State& s_;
    snd_pcm_t* pcm_;
    unsigned bytesPerFrame_;
    std::vector<std::uint8_t> stage_;
    snd_pcm_uframes_t stageFrames_ = 0;
    snd_pcm_uframes_t stageDone_ = 0;
    bool stageEndsHead_ = false;
    bool dropOnClose_ = false;
    std::vector<pollfd> fds_;
};

void runDevice(const std::shared_ptr<State>& shared, const std::string& name,
               const PcmFormat& format) {
    State& s = *shared;
    snd_pcm_t* pcm = nullptr;
    WaveOutResult result = WaveOutResult::kNoError;
    if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm = nullptr;
        result = WaveOutResult::kBadDevice;
    } else if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                  format.channels, format.samplesPerSecond, 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        pcm = nullptr;
        result = WaveOutResult::kBadFormat;
    }
    bool goOn = false;
    {
        const std::lock_guard lock(s.mutex);
        s.answered = true;
        s.openResult = result;
        goOn = pcm != nullptr && !s.abandoned;
        if (!goOn) s.ended = pcm == nullptr;
        s.changed.notify_all();
    }
    if (!goOn) {
        // Opened after the caller gave up waiting: nobody will use it.
        if (pcm != nullptr) {
            snd_pcm_close(pcm);
            const std::lock_guard lock(s.mutex);
            s.ended = true;
        }
        return;
    }
    PcmWriter(s, pcm, format.channels * 2u).run();
}

}  // namespace

std::unique_ptr<AlsaWaveOutDevice> AlsaWaveOutDevice::open(const std::string& name,
                                                           const PcmFormat& format,
                                                           WaveOutCallback& callback,
                                                           WaveOutResult& result) {
    auto state = std::make_shared<State>();
    state->callback = &callback;
    state->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state->wakeFd < 0) {
        result = WaveOutResult::kNoMemory;
        return nullptr;
    }
    std::thread thread([state, name, format] { runDevice(state, name, format); });
    std::unique_lock lock(state->mutex);
    if (!state->changed.wait_for(lock, std::chrono::milliseconds(kOpenAnswerMs),
                                 [&] { return state->answered; })) {
        state->abandon();
        lock.unlock();
        thread.detach();
        result = WaveOutResult::kBadDevice;
        return nullptr;
    }
    if (state->openResult != WaveOutResult::kNoError) {
        result = state->openResult;
        lock.unlock();
        thread.join();
        return nullptr;
    }
    lock.unlock();
    result = WaveOutResult::kNoError;
    return std::unique_ptr<AlsaWaveOutDevice>(
        new AlsaWaveOutDevice(std::move(state), std::move(thread)));
}

AlsaWaveOutDevice::AlsaWaveOutDevice(std::shared_ptr<State> state, std::thread thread)
    : state_(std::move(state)), thread_(std::move(thread)) {}

AlsaWaveOutDevice::~AlsaWaveOutDevice() {
    bool closed = false;
    {
        const std::lock_guard lock(state_->mutex);
        closed = state_->closed;
    }
    if (!closed) {
        reset();
        close();
    }
}

WaveOutResult AlsaWaveOutDevice::prepare(WaveHeader& header) {
    const std::lock_guard lock(state_->mutex);
    header.flags |= WaveHeader::kPrepared;
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::unprepare(WaveHeader& header) {
    const std::lock_guard lock(state_->mutex);
    if (header.flags & WaveHeader::kInQueue) return WaveOutResult::kStillPlaying;
    header.flags &= ~WaveHeader::kPrepared;
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::write(WaveHeader& header) {
    State& s = *state_;
    const std::lock_guard lock(s.mutex);
    if (s.closed || s.abandoned) return WaveOutResult::kInvalidHandle;
    if (!(header.flags & WaveHeader::kPrepared)) return WaveOutResult::kUnprepared;
    if (header.flags & WaveHeader::kInQueue) return WaveOutResult::kStillPlaying;
    if (s.count == kQueueSize) return WaveOutResult::kNoMemory;
    header.flags = (header.flags & ~WaveHeader::kDone) | WaveHeader::kInQueue;
    s.queue[(s.head + s.count) % kQueueSize] = &header;
    ++s.count;
    s.wake();
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::reset() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    if (s.closed) return WaveOutResult::kInvalidHandle;
    if (s.abandoned) return WaveOutResult::kError;
    s.resetRequested = true;
    s.wake();
    if (s.changed.wait_for(lock, std::chrono::milliseconds(kResetAnswerMs),
                           [&] { return !s.resetRequested; })) {
        return WaveOutResult::kNoError;
    }
    // The thread hangs in ALSA: its buffers come back now, the sound stays
    // with ALSA.
    s.abandon();
    return WaveOutResult::kError;
}

WaveOutResult AlsaWaveOutDevice::close() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    if (s.closed) return WaveOutResult::kInvalidHandle;
    if (s.count > 0 && !s.abandoned) return WaveOutResult::kStillPlaying;
    s.closed = true;
    s.closeRequested = true;
    s.wake();
    if (!s.abandoned) {
        s.changed.wait_for(lock, std::chrono::milliseconds(kCloseAnswerMs),
                           [&] { return s.ended; });
    }
    if (s.ended) {
        lock.unlock();
        thread_.join();
    } else {
        s.abandon();
        lock.unlock();
        thread_.detach();
    }
    return WaveOutResult::kNoError;
}

WaveOutResult AlsaWaveOutDevice::position(std::uint32_t& samples) {
    const std::lock_guard lock(state_->mutex);
    if (state_->closed) return WaveOutResult::kInvalidHandle;
    samples = static_cast<std::uint32_t>(state_->framesPlayed);
    return WaveOutResult::kNoError;
}

}  // namespace zenlith
