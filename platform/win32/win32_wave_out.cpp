#include "platform/win32/win32_wave_out.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace zenlith {
namespace {

// The most sample frames a buffer holds: 32 frames of 1152 samples.
constexpr std::uint32_t kBufferFrames = 32 * 1152;
// The longest wait for the device to give a buffer back.
constexpr DWORD kReturnWaitMs = 10000;
// How long the buffers of a reset, or of a stream heard to its end, may take
// to come back through the callback.
constexpr DWORD kReturnMarginMs = 500;
constexpr DWORD kCloseRetryMs = 256;
constexpr unsigned kCloseTries = 4;

// What the device's callback touches. It stays, with the buffers, when the
// device will not close: the device may still give them back.
struct Returns {
    Returns()
        : event(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
          interrupt(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Returns() {
        if (event != nullptr) CloseHandle(event);
        if (interrupt != nullptr) CloseHandle(interrupt);
    }
    Returns(const Returns&) = delete;
    Returns& operator=(const Returns&) = delete;

    std::atomic<std::uint64_t> count{0};  // buffers the device has given back
    HANDLE event;                         // set for every buffer given back
    HANDLE interrupt;                     // set once by interrupt()
};

class Win32WaveOutStream final : public SoundStream {
  public:
    explicit Win32WaveOutStream(const SoundFormat& format);
    ~Win32WaveOutStream() override;
    Win32WaveOutStream(const Win32WaveOutStream&) = delete;
    Win32WaveOutStream& operator=(const Win32WaveOutStream&) = delete;

    MMRESULT open();
    SoundError write(const std::int16_t* samples, std::size_t frames) override;
    SoundError drain() override;
    std::uint64_t position() override;
    void stop() override;
    void interrupt() override;

  private:
    struct Buffer {
        WAVEHDR header{};
        std::unique_ptr<std::uint8_t[]> data;
        std::uint32_t length = 0;    // bytes filled
        std::uint64_t sequence = 0;  // its number among the buffers written; 0 when not out
    };

    // The system allows no waveOut calls here: only count the buffer.
    static void CALLBACK deviceProc(HWAVEOUT device, UINT message, DWORD_PTR instance,
                                    DWORD_PTR first, DWORD_PTR second);
    Buffer& slot(unsigned i) { return buffers_[order_[i]]; }
    // (first, second, fill) becomes (fill, first, second).
    void rotate() { order_ = {order_[2], order_[0], order_[1]}; }
    void queue(Buffer& buffer);
    // Waits for the device to give the buffer back; false when interrupted.
    bool awaitReturn(Buffer& buffer);
    // Waits until the device has given back `count` buffers, or the time is
    // up (or an interrupt comes, when interruptible).
    bool awaitReturned(std::uint64_t count, DWORD timeoutMs, bool interruptible);
    // Takes every buffer back from the device; the sound is lost.
    void resetDevice();
    SoundError interrupted();
    std::optional<std::uint64_t> heardSinceReset();

    SoundFormat format_;
    std::uint32_t frameBytes_;
    std::unique_ptr<Returns> returns_;
    HWAVEOUT device_ = nullptr;
    std::array<Buffer, 3> buffers_;
    std::array<unsigned, 3> order_{0, 1, 2};  // first, second, fill
    unsigned buffersFilled_ = 0;              // before the steady state: 0, 1 or 2
    std::uint64_t written_ = 0;               // buffers written to the device
    // Frames queued since the open or the last reset, and heard by then.
    std::uint64_t queuedSinceReset_ = 0;
    std::uint64_t heardSinceReset_ = 0;
    // What the device last said, in its unit (samples or bytes), counted on
    // past its 2^32 wrap: bytes wrap long before the frames they make.
    std::uint64_t deviceCount_ = 0;
    std::uint64_t heardBefore_ = 0;  // frames heard before the last reset
    bool stopping_ = false;
    bool dropped_ = false;  // reset, nothing queued since
    bool drained_ = false;
};

Win32WaveOutStream::Win32WaveOutStream(const SoundFormat& format)
    : format_(format),
      frameBytes_(format.channels * 2u),
      returns_(std::make_unique<Returns>()) {}

MMRESULT Win32WaveOutStream::open() {
    if (returns_->event == nullptr || returns_->interrupt == nullptr) return MMSYSERR_NOMEM;
    WAVEFORMATEX native{};
    native.wFormatTag = WAVE_FORMAT_PCM;
    native.nChannels = static_cast<WORD>(format_.channels);
    native.nSamplesPerSec = format_.sampleRate;
    native.nAvgBytesPerSec = format_.sampleRate * frameBytes_;
    native.nBlockAlign = static_cast<WORD>(frameBytes_);
    native.wBitsPerSample = 16;
    native.cbSize = 0;
    const MMRESULT result =
        waveOutOpen(&device_, WAVE_MAPPER, &native, reinterpret_cast<DWORD_PTR>(&deviceProc),
                    reinterpret_cast<DWORD_PTR>(returns_.get()),
                    CALLBACK_FUNCTION | WAVE_ALLOWSYNC);
    if (result != MMSYSERR_NOERROR) {
        device_ = nullptr;
        return result;
    }
    for (Buffer& buffer : buffers_) {
        buffer.data = std::make_unique<std::uint8_t[]>(kBufferFrames * frameBytes_);
    }
    return result;
}

void CALLBACK Win32WaveOutStream::deviceProc(HWAVEOUT, UINT message, DWORD_PTR instance,
                                             DWORD_PTR, DWORD_PTR) {
    if (message != WOM_DONE) return;
    auto* returns = reinterpret_cast<Returns*>(instance);
    returns->count.fetch_add(1);
    SetEvent(returns->event);
}

void Win32WaveOutStream::queue(Buffer& buffer) {
    if (stopping_ || buffer.length == 0) return;
    buffer.header = WAVEHDR{};
    buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.data.get());
    buffer.header.dwBufferLength = buffer.length;
    if (waveOutPrepareHeader(device_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return;
    // A buffer the device refused never comes back: nothing to wait for,
    // and its header is given back now, before the buffer is filled again.
    if (waveOutWrite(device_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR));
        return;
    }
    buffer.sequence = ++written_;
    queuedSinceReset_ += buffer.length / frameBytes_;
    dropped_ = false;
}

bool Win32WaveOutStream::awaitReturned(std::uint64_t count, DWORD timeoutMs,
                                       bool interruptible) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    const HANDLE handles[] = {returns_->event, returns_->interrupt};
    for (;;) {
        if (returns_->count.load() >= count) return true;
        if (interruptible && WaitForSingleObject(returns_->interrupt, 0) == WAIT_OBJECT_0) {
            return false;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        WaitForMultipleObjects(interruptible ? 2 : 1, handles, FALSE,
                               static_cast<DWORD>(deadline - now));
    }
}

bool Win32WaveOutStream::awaitReturn(Buffer& buffer) {
    if (buffer.sequence == 0) return true;
    const bool back = awaitReturned(buffer.sequence, kReturnWaitMs, true);
    if (WaitForSingleObject(returns_->interrupt, 0) == WAIT_OBJECT_0) {
        interrupted();
        return false;
    }
    // The device kept the buffer past the wait: every buffer comes back
    // before this one is written again.
    if (!back) resetDevice();
    buffer.sequence = 0;
    waveOutUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR));
    return true;
}

void Win32WaveOutStream::resetDevice() {
    waveOutReset(device_);
    // The returned buffers may still be on their way through the callback:
    // they stay until it has come, stop or not.
    awaitReturned(written_, kReturnMarginMs, false);
    for (Buffer& buffer : buffers_) buffer.sequence = 0;
    heardBefore_ += heardSinceReset_;
    queuedSinceReset_ = heardSinceReset_ = deviceCount_ = 0;
    dropped_ = true;
}

SoundError Win32WaveOutStream::interrupted() {
    stopping_ = true;
    resetDevice();
    return SoundError::Interrupted;
}

SoundError Win32WaveOutStream::write(const std::int16_t* samples, std::size_t frames) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples);
    std::size_t left = frames * frameBytes_;
    while (left > 0 && !stopping_) {
        Buffer& fill = slot(2);
        // In the steady state the buffer about to be filled is the oldest on
        // the device: decoding runs at most one buffer ahead of playback.
        if (buffersFilled_ == 2 && !awaitReturn(fill)) break;
        fill.length = static_cast<std::uint32_t>(std::min<std::size_t>(left, kBufferFrames * frameBytes_));
        std::memcpy(fill.data.get(), bytes, fill.length);
        bytes += fill.length;
        left -= fill.length;
        if (buffersFilled_ == 2) {
            queue(fill);
            rotate();
        } else if (++buffersFilled_ == 1) {
            rotate();  // the first full buffer is held back
        } else {
            // Both on the device in the order they were filled: playback starts here.
            queue(slot(0));
            rotate();
            queue(slot(0));
        }
    }
    return stopping_ ? SoundError::Interrupted : SoundError::None;
}

std::optional<std::uint64_t> Win32WaveOutStream::heardSinceReset() {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR) return std::nullopt;
    // A driver may answer in another unit than the one asked for; either
    // counts modulo 2^32.
    std::uint32_t count = 0;
    if (time.wType == TIME_SAMPLES) {
        count = time.u.sample;
    } else if (time.wType == TIME_BYTES) {
        count = time.u.cb;
    } else {
        return std::nullopt;
    }
    deviceCount_ += static_cast<std::uint32_t>(count - static_cast<std::uint32_t>(deviceCount_));
    heardSinceReset_ = time.wType == TIME_BYTES ? deviceCount_ / frameBytes_ : deviceCount_;
    return heardSinceReset_;
}

std::uint64_t Win32WaveOutStream::position() {
    heardSinceReset();
    return heardBefore_ + heardSinceReset_;
}

SoundError Win32WaveOutStream::drain() {
    if (stopping_) return SoundError::Interrupted;
    if (drained_) return SoundError::None;
    drained_ = true;
    if (buffersFilled_ == 1) queue(slot(0));  // the buffer held back
    if (!heardSinceReset()) {
        // Without a position, the returned buffers say what was played.
        const std::uint64_t ms = queuedSinceReset_ * 1000 / std::max<std::uint32_t>(format_.sampleRate, 1) +
                                 kReturnMarginMs;
        awaitReturned(written_, static_cast<DWORD>(std::min<std::uint64_t>(ms, kReturnWaitMs)), true);
        if (WaitForSingleObject(returns_->interrupt, 0) == WAIT_OBJECT_0) return interrupted();
        return SoundError::None;
    }
    const HeardWait wait{
        [this] { return heardSinceReset(); },
        [this](std::chrono::milliseconds pause) {
            return WaitForSingleObject(returns_->interrupt, static_cast<DWORD>(pause.count())) !=
                   WAIT_OBJECT_0;
        }};
    if (wait.until(queuedSinceReset_, format_.sampleRate) == SoundError::Interrupted) {
        return interrupted();
    }
    return SoundError::None;
}

void Win32WaveOutStream::stop() {
    stopping_ = true;
    if (!dropped_) resetDevice();  // every queued buffer comes back at once
}

void Win32WaveOutStream::interrupt() {
    SetEvent(returns_->interrupt);
}

Win32WaveOutStream::~Win32WaveOutStream() {
    if (device_ == nullptr) return;
    if (!stopping_) drain();
    if (stopping_) {
        if (!dropped_) resetDevice();
    } else if (!awaitReturned(written_, kReturnMarginMs, true)) {
        // Heard, by the position, but not given back in time.
        resetDevice();
    }
    for (Buffer& buffer : buffers_) waveOutUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR));
    bool closed = false;
    for (unsigned tries = 1;; ++tries) {
        const MMRESULT result = waveOutClose(device_);
        if (result != WAVERR_STILLPLAYING) {
            closed = result == MMSYSERR_NOERROR;
            break;
        }
        if (tries == kCloseTries) {
            waveOutReset(device_);
        } else if (tries > kCloseTries) {
            break;
        }
        Sleep(kCloseRetryMs);
    }
    if (!closed) {
        waveOutReset(device_);
        if (waveOutClose(device_) != MMSYSERR_NOERROR) {
            // The device keeps its buffers and may still give them back.
            for (Buffer& buffer : buffers_) static_cast<void>(buffer.data.release());
            static_cast<void>(returns_.release());
        }
    }
}

}  // namespace

SoundOutput::Opened Win32WaveOut::open(const SoundFormat& format) {
    if (format.channels < 1 || format.channels > 2 || format.sampleRate == 0) {
        return {nullptr, SoundError::FormatRefused};
    }
    auto stream = std::make_unique<Win32WaveOutStream>(format);
    const MMRESULT result = stream->open();
    if (result == WAVERR_BADFORMAT) return {nullptr, SoundError::FormatRefused};
    if (result != MMSYSERR_NOERROR) return {nullptr, SoundError::NoDevice};
    return {std::move(stream), SoundError::None};
}

}  // namespace zenlith
