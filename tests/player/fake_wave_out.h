#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave_out.h"

namespace zenlith::testing {

// A wave-out device that "plays" on a thread of its own: it appends each
// written buffer's bytes to `played` (after `playMs` per buffer), counts
// them in its position and returns the buffer through the callback, like
// WOM_DONE. Every call is logged.
class FakeWaveOut final : public WaveOut {
  public:
    std::unique_ptr<WaveOutDevice> open(const PcmFormat& format, WaveOutCallback& callback,
                                        WaveOutResult& result) override;

    // Snapshots, safe while a device plays.
    std::vector<std::uint8_t> played() const;
    std::vector<std::string> calls() const;
    std::vector<std::uint32_t> writtenLengths() const;
    int openCount() const;
    int openDevices() const;
    // Device objects not yet destroyed: once 0, no thread uses this any more.
    int liveDevices() const;
    PcmFormat lastFormat() const;
    // Bytes written but not yet played when their device was closed.
    std::size_t cutBytes() const;

    bool failOpen = false;
    unsigned playMs = 0;
    // Buffers come back as soon as they are written, before they are heard
    // (as Wine's wave-out gives them back); they play all the same.
    bool returnEarly = false;
    // The device starts playing that long after its first write.
    unsigned startDelayMs = 0;
    // Devices opened while this is set take so long for every write, like a
    // driver that hangs.
    std::atomic<unsigned> writeDelayMs{0};
    // Devices opened while this is set give the buffers of a reset back that
    // much later, from their own thread, as a driver may.
    std::atomic<unsigned> lateResetMs{0};
    // While set, buffers stay queued until hold is cleared (or a reset).
    void setHold(bool hold);
    // While set, every write blocks until it is cleared: a device that
    // never answers.
    void setWritesHang(bool hang);

  private:
    friend class FakeWaveOutDevice;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> played_;
    std::vector<std::string> calls_;
    std::vector<std::uint32_t> writtenLengths_;
    int openCount_ = 0;
    int openDevices_ = 0;
    int liveDevices_ = 0;
    bool hold_ = false;
    bool writesHang_ = false;
    std::size_t cutBytes_ = 0;
    PcmFormat lastFormat_;
};

class FakeWaveOutDevice final : public WaveOutDevice {
  public:
    FakeWaveOutDevice(FakeWaveOut& owner, WaveOutCallback& callback, const PcmFormat& format);
    ~FakeWaveOutDevice() override;

    WaveOutResult prepare(WaveHeader& header) override;
    WaveOutResult write(WaveHeader& header) override;
    WaveOutResult reset() override;
    WaveOutResult unprepare(WaveHeader& header) override;
    WaveOutResult close() override;
    WaveOutResult position(std::uint32_t& samples) override;

  private:
    // A buffer's bytes as written; header is null once it has been given back.
    struct Pending {
        std::vector<std::uint8_t> bytes;
        WaveHeader* header;
    };

    void run();
    void log(const char* call);
    void giveBack(WaveHeader& header);

    FakeWaveOut& owner_;
    WaveOutCallback& callback_;
    std::uint32_t blockAlign_;
    bool returnEarly_;
    std::deque<Pending> queue_;
    std::deque<WaveHeader*> returning_;  // reset, not yet given back
    std::uint64_t playedSamples_ = 0;
    bool quit_ = false;
    bool closed_ = false;
    unsigned writeDelayMs_ = 0;
    unsigned lateResetMs_ = 0;
    unsigned startDelayMs_ = 0;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace zenlith::testing
