#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace zenlith {

// A PCM format record shaped after WAVEFORMATEX.
struct PcmFormat {
    std::uint16_t formatTag = 1;  // PCM
    std::uint16_t channels = 2;
    std::uint32_t samplesPerSecond = 44100;
    std::uint32_t averageBytesPerSecond = 176400;
    std::uint16_t blockAlign = 4;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extraSize = 0;
};

// One buffer handed to the device, shaped after WAVEHDR. The device keeps its
// own bookkeeping in deviceData while the buffer is prepared.
struct WaveHeader {
    static constexpr std::uint32_t kDone = 0x1;      // WHDR_DONE
    static constexpr std::uint32_t kPrepared = 0x2;  // WHDR_PREPARED
    static constexpr std::uint32_t kInQueue = 0x10;  // WHDR_INQUEUE

    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
    std::uint32_t loops = 0;
    alignas(8) std::array<std::uint8_t, 64> deviceData{};
};

// Called on the device's own thread for every buffer it has finished with
// (WOM_DONE), in the order the buffers were written. It may not call back
// into the device.
class WaveOutCallback {
  public:
    virtual void bufferDone(WaveHeader& header) = 0;

  protected:
    ~WaveOutCallback() = default;
};

// Results, with the numbers of the multimedia system.
enum class WaveOutResult : std::uint32_t {
    kNoError = 0,
    kError = 1,
    kBadDevice = 2,
    kAllocated = 4,
    kInvalidHandle = 5,
    kNoDriver = 6,
    kNoMemory = 7,
    kBadFormat = 32,
    kStillPlaying = 33,
    kUnprepared = 34,
};

// One open wave-out device, used by one thread at a time. Every call returns
// within a bounded time: a device that stops answering (a sound server that
// hangs) is given up, and its buffers come back as done.
class WaveOutDevice {
  public:
    virtual ~WaveOutDevice() = default;
    virtual WaveOutResult prepare(WaveHeader& header) = 0;
    // Queues a prepared buffer; buffers play in the order they were written.
    virtual WaveOutResult write(WaveHeader& header) = 0;
    // Stops at once and returns every queued buffer as done; the position
    // starts again from 0.
    virtual WaveOutResult reset() = 0;
    virtual WaveOutResult unprepare(WaveHeader& header) = 0;
    // kStillPlaying while buffers are queued; the device is closed otherwise.
    virtual WaveOutResult close() = 0;
    // Sample frames heard since the open or the last reset, as
    // waveOutGetPosition counts them (modulo 2^32). A buffer may come back
    // before all of it has been heard; this says what has.
    virtual WaveOutResult position(std::uint32_t& samples) = 0;
};

// Opens the system's default wave-out device (the wave mapper).
class WaveOut {
  public:
    virtual ~WaveOut() = default;
    virtual std::unique_ptr<WaveOutDevice> open(const PcmFormat& format, WaveOutCallback& callback,
                                                WaveOutResult& result) = 0;
};

}  // namespace zenlith
