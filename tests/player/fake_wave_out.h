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
// written buffer's bytes to `played` (after `playMs` per buffer) and returns
// it through the callback, like WOM_DONE. Every call is logged.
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
    PcmFormat lastFormat() const;

    bool failOpen = false;
    unsigned playMs = 0;
    // Devices opened while this is set take so long for every write, like a
    // driver that hangs.
    std::atomic<unsigned> writeDelayMs{0};
    // While set, buffers stay queued until hold is cleared (or a reset).
    void setHold(bool hold);

  private:
    friend class FakeWaveOutDevice;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> played_;
    std::vector<std::string> calls_;
    std::vector<std::uint32_t> writtenLengths_;
    int openCount_ = 0;
    int openDevices_ = 0;
    bool hold_ = false;
    PcmFormat lastFormat_;
};

class FakeWaveOutDevice final : public WaveOutDevice {
  public:
    FakeWaveOutDevice(FakeWaveOut& owner, WaveOutCallback& callback);
    ~FakeWaveOutDevice() override;

    WaveOutResult prepare(WaveHeader& header) override;
    WaveOutResult write(WaveHeader& header) override;
    WaveOutResult reset() override;
    WaveOutResult unprepare(WaveHeader& header) override;
    WaveOutResult close() override;

  private:
    void run();
    void log(const char* call);

    FakeWaveOut& owner_;
    WaveOutCallback& callback_;
    std::deque<WaveHeader*> queue_;
    bool quit_ = false;
    bool closed_ = false;
    unsigned writeDelayMs_ = 0;
    std::thread thread_;
};

}  // namespace zenlith::testing
