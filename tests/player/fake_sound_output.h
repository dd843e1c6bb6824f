#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_output.h"

namespace zenlith::testing {

// A sound output whose streams "play" on a thread of their own: each write
// is appended to `played` (after `playMs` per write) and counted in the
// position. A write waits while two earlier ones are still unheard, as a
// device with a buffer of its own does. Every call is logged. Made with
// make_shared: its streams keep it alive.
class FakeSoundOutput final : public SoundOutput,
                              public std::enable_shared_from_this<FakeSoundOutput> {
  public:
    Opened open(const SoundFormat& format) override;

    // Snapshots, safe while a stream plays.
    std::vector<std::uint8_t> played() const;
    std::vector<std::string> calls() const;
    // Bytes of each write, in order.
    std::vector<std::uint32_t> writtenLengths() const;
    int openCount() const;
    // Streams not yet destroyed.
    int openDevices() const;
    SoundFormat lastFormat() const;
    // Bytes written but not yet heard when their stream was closed.
    std::size_t cutBytes() const;

    // While set, opens fail with NoDevice.
    std::atomic<bool> failOpen{false};
    unsigned playMs = 0;
    // A stream starts playing that long after its first write.
    unsigned startDelayMs = 0;
    // Streams opened while this is set take so long for every write, like
    // a driver that hangs.
    std::atomic<unsigned> writeDelayMs{0};
    // While set, writes stay queued unheard until hold is cleared.
    void setHold(bool hold);
    // While set, every write blocks until it is cleared: a device that
    // never answers.
    void setWritesHang(bool hang);
    // Every stream open now is lost, as when the sound server ends: writes
    // and drains say DeviceLost, nothing more is heard.
    void loseStreams();

  private:
    friend class FakeSoundStream;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> played_;
    std::vector<std::string> calls_;
    std::vector<std::uint32_t> writtenLengths_;
    int openCount_ = 0;
    int openDevices_ = 0;
    std::uint64_t generation_ = 0;  // loseStreams() counts up
    bool hold_ = false;
    bool writesHang_ = false;
    std::size_t cutBytes_ = 0;
    SoundFormat lastFormat_;
};

class FakeSoundStream final : public SoundStream {
  public:
    // generation: the owner's loseStreams() count at the open.
    FakeSoundStream(std::shared_ptr<FakeSoundOutput> owner, const SoundFormat& format,
                    std::uint64_t generation);
    ~FakeSoundStream() override;
    FakeSoundStream(const FakeSoundStream&) = delete;
    FakeSoundStream& operator=(const FakeSoundStream&) = delete;

    SoundError write(const std::int16_t* samples, std::size_t frames) override;
    SoundError drain() override;
    std::uint64_t position() override;
    void stop() override;
    void interrupt() override;

  private:
    void run();
    // With the owner's lock held.
    bool lost() const { return generation_ != owner_->generation_; }

    std::shared_ptr<FakeSoundOutput> owner_;
    FakeSoundOutput& o_;
    SoundFormat format_;
    std::uint64_t generation_;
    unsigned writeDelayMs_;
    unsigned startDelayMs_;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::uint64_t writtenFrames_ = 0;
    std::uint64_t playedFrames_ = 0;
    bool interrupted_ = false;
    bool quit_ = false;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace zenlith::testing
