#include "platform/linux/alsa/alsa_sound_output.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/thread.h"

namespace zenlith {
namespace {

// ALSA's buffer: enough to ride out a busy moment of a loaded machine; a
// stop drops it at once.
constexpr unsigned kLatencyUs = 1000000;
// A wait for room looks at the device again at least this often: a sound
// server that has gone away need not wake the poll.
constexpr int kWritablePollMs = 100;
// How long a stream's end waits for the sound server. ALSA's pulse plug-in
// waits for its server's answer to a drop, a drain and a close without a
// limit, and a server that gets no processor on a busy machine would hold a
// stop for as long. A drop is answered at once by a server that runs; the
// last drain plays no more than the tail a drain's wait leaves.
constexpr std::uint32_t kDropWaitMs = 250;
constexpr std::uint32_t kLastDrainWaitMs = 1000;

// By default ALSA's library writes every error to standard error, a line
// for each write to a sound server that has gone away.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

// Drains (blocking) or drops the PCM and closes it, on a thread of its own
// waited for up to waitMs. Left behind, that thread finishes by itself, and
// the server drops the stream at the latest when the process ends.
void finishPcm(PcmHandle pcm, bool drain, std::uint32_t waitMs) {
    const auto end = [drain](PcmHandle& handle) {
        if (drain) {
            snd_pcm_nonblock(handle.get(), 0);
            snd_pcm_drain(handle.get());
        } else {
            snd_pcm_drop(handle.get());
        }
        handle.reset();
    };
    auto owned = std::make_shared<PcmHandle>(std::move(pcm));
    Thread closer;
    if (!closer.start([owned, end] { end(*owned); })) {
        end(*owned);
        return;
    }
    closer.waitForEnd(waitMs);
    closer.release();
}

class WakeDescriptor {
  public:
    WakeDescriptor() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WakeDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    WakeDescriptor(const WakeDescriptor&) = delete;
    WakeDescriptor& operator=(const WakeDescriptor&) = delete;
    int fd() const { return fd_; }
    void wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
    }

  private:
    int fd_;
};

class AlsaStream final : public SoundStream {
  public:
    AlsaStream(PcmHandle pcm, std::unique_ptr<WakeDescriptor> wake, const SoundFormat& format)
        : pcm_(std::move(pcm)), wake_(std::move(wake)), format_(format) {
        const int count = snd_pcm_poll_descriptors_count(pcm_.get());
        fds_.resize(static_cast<std::size_t>(std::max(count, 0)) + 1);
    }
    ~AlsaStream() override {
        if (!pcm_) return;  // stopped: dropped and closed already
        // A drained stream plays out its last milliseconds (a file device
        // writes its last bytes here); anything else is dropped.
        const bool drain = drained_ && !lost_ && !interrupted_;
        finishPcm(std::move(pcm_), drain, drain ? kLastDrainWaitMs : kDropWaitMs);
    }
    AlsaStream(const AlsaStream&) = delete;
    AlsaStream& operator=(const AlsaStream&) = delete;

    SoundError write(const std::int16_t* samples, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            if (interrupted_ || stopped_) return SoundError::Interrupted;
            if (lost_) return SoundError::DeviceLost;
            const snd_pcm_sframes_t n =
                snd_pcm_writei(pcm_.get(), samples + done * format_.channels, frames - done);
            if (n == -EAGAIN) {
                waitWritable();
            } else if (n < 0) {
                // An underrun or a suspend starts again; anything else is the
                // end of the device.
                if (snd_pcm_recover(pcm_.get(), static_cast<int>(n), 1) < 0) lost_ = true;
            } else {
                done += static_cast<std::size_t>(n);
                written_ += static_cast<std::uint64_t>(n);
            }
        }
        return SoundError::None;
    }

    SoundError drain() override {
        if (interrupted_ || stopped_) return SoundError::Interrupted;
        if (lost_) return SoundError::DeviceLost;
        // A short stream may never fill the buffer up to the start threshold.
        if (written_ > 0 && snd_pcm_state(pcm_.get()) == SND_PCM_STATE_PREPARED) {
            snd_pcm_start(pcm_.get());
        }
        const HeardWait wait{[this] { return heard(); },
                             [this](std::chrono::milliseconds pause) {
                                 return sleep(static_cast<int>(pause.count()));
                             }};
        if (wait.until(written_, format_.sampleRate) == SoundError::Interrupted) {
            return SoundError::Interrupted;
        }
        // The close plays out the tail the wait leaves, or what a device
        // that cannot tell its position holds; a device that stalled short
        // of the end is not waited for again.
        const std::optional<std::uint64_t> played = heard();
        const std::uint64_t tail =
            std::uint64_t{format_.sampleRate} * HeardWait::kTail.count() / 1000;
        drained_ = !played || written_ - std::min(*played, written_) <= tail;
        return lost_ ? SoundError::DeviceLost : SoundError::None;
    }

    std::uint64_t position() override {
        if (pcm_) heard();
        return heard_;
    }

    void stop() override {
        if (stopped_) return;
        stopped_ = true;
        finishPcm(std::move(pcm_), false, kDropWaitMs);
    }

    void interrupt() override {
        interrupted_ = true;
        wake_->wake();
    }

  private:
    // Frames heard, by what is written and what ALSA still holds; none when
    // the device cannot tell.
    std::optional<std::uint64_t> heard() {
        snd_pcm_sframes_t delay = 0;
        const int error = snd_pcm_delay(pcm_.get(), &delay);
        if (error == 0) {
            const auto held = static_cast<std::uint64_t>(std::max<snd_pcm_sframes_t>(delay, 0));
            heard_ = std::max(heard_, written_ - std::min(held, written_));
        } else if (error == -EPIPE || snd_pcm_state(pcm_.get()) == SND_PCM_STATE_XRUN) {
            heard_ = written_;  // run dry: everything written has been heard
        } else {
            // Not known: the close plays out what is left, or finds the
            // device gone.
            return std::nullopt;
        }
        return heard_;
    }

    // Waits for room in ALSA's buffer, or an interrupt.
    void waitWritable() {
        const int count = static_cast<int>(fds_.size()) - 1;
        const int filled =
            snd_pcm_poll_descriptors(pcm_.get(), fds_.data(), static_cast<unsigned>(count));
        const auto used = static_cast<std::size_t>(std::max(filled, 0));
        fds_[used] = {wake_->fd(), POLLIN, 0};
        ::poll(fds_.data(), static_cast<nfds_t>(used + 1), kWritablePollMs);
    }

    // Sleeps up to ms; false when interrupted.
    bool sleep(int ms) {
        pollfd fd{wake_->fd(), POLLIN, 0};
        ::poll(&fd, 1, ms);
        return !interrupted_;
    }

    PcmHandle pcm_;
    std::unique_ptr<WakeDescriptor> wake_;
    SoundFormat format_;
    std::vector<pollfd> fds_;
    std::uint64_t written_ = 0;
    std::uint64_t heard_ = 0;
    std::atomic<bool> interrupted_{false};
    bool drained_ = false;
    bool stopped_ = false;
    bool lost_ = false;
};

}  // namespace

AlsaSoundOutput::AlsaSoundOutput(std::string deviceName) : deviceName_(std::move(deviceName)) {
    snd_lib_error_set_handler(&ignoreAlsaError);
}

std::string AlsaSoundOutput::deviceFromEnvironment() {
    const char* name = std::getenv(kDeviceVariable);
    return name != nullptr && name[0] != '\0' ? name : "default";
}

SoundOutput::Opened AlsaSoundOutput::open(const SoundFormat& format) {
    if (format.channels < 1 || format.channels > 2 || format.sampleRate == 0) {
        return {nullptr, SoundError::FormatRefused};
    }
    snd_pcm_t* opened = nullptr;
    if (snd_pcm_open(&opened, deviceName_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return {nullptr, SoundError::NoDevice};
    }
    PcmHandle pcm(opened);
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           format.channels, format.sampleRate, 1, kLatencyUs) < 0) {
        return {nullptr, SoundError::FormatRefused};
    }
    auto wake = std::make_unique<WakeDescriptor>();
    if (wake->fd() < 0) return {nullptr, SoundError::NoDevice};
    return {std::make_unique<AlsaStream>(std::move(pcm), std::move(wake), format), SoundError::None};
}

}  // namespace zenlith
