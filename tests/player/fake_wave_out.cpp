/*
 * Simulates a wave-out device for the player's tests: written buffers are copied into a queue, and
 * the device's own thread takes them out, records their bytes and hands the headers back through
 * the callback. The queues and records are guarded by the owner's one mutex, and its condition
 * variable carries changes between callers and device threads. A header must be prepared before it
 * is written, and close refuses while a header is still out. The callback runs with the mutex
 * held, so calling back into the fake from it would deadlock.
 */
#include "tests/player/fake_wave_out.h"

#include <chrono>

namespace zenlith::testing {

std::unique_ptr<WaveOutDevice> FakeWaveOut::open(const PcmFormat& format, WaveOutCallback& callback,
                                                 WaveOutResult& result) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back("open");
        lastFormat_ = format;
        // A failed open is still logged and its format kept, but none of the counts move.
        if (failOpen) {
            result = WaveOutResult::kBadDevice;
            return nullptr;
        }
        ++openCount_;
        ++openDevices_;
        ++liveDevices_;
    }
    result = WaveOutResult::kNoError;
    return std::make_unique<FakeWaveOutDevice>(*this, callback, format);
}

std::vector<std::uint8_t> FakeWaveOut::played() const {
    const std::lock_guard lock(mutex_);
    return played_;
}
std::vector<std::string> FakeWaveOut::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}
std::vector<std::uint32_t> FakeWaveOut::writtenLengths() const {
    const std::lock_guard lock(mutex_);
    return writtenLengths_;
}
int FakeWaveOut::openCount() const {
    const std::lock_guard lock(mutex_);
    return openCount_;
}
int FakeWaveOut::openDevices() const {
    const std::lock_guard lock(mutex_);
    return openDevices_;
}
int FakeWaveOut::liveDevices() const {
    const std::lock_guard lock(mutex_);
    return liveDevices_;
}
PcmFormat FakeWaveOut::lastFormat() const {
    const std::lock_guard lock(mutex_);
    return lastFormat_;
}
std::size_t FakeWaveOut::cutBytes() const {
    const std::lock_guard lock(mutex_);
    return cutBytes_;
}
void FakeWaveOut::setHold(bool hold) {
    const std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
}
void FakeWaveOut::setWritesHang(bool hang) {
    const std::lock_guard lock(mutex_);
    writesHang_ = hang;
    changed_.notify_all();
}

// Copies returnEarly and the delays at open, so later changes to them reach only devices opened
// afterwards; hold_, writesHang_ and playMs are read live from the owner. A zero blockAlign
// becomes 1 because run() divides by it.
FakeWaveOutDevice::FakeWaveOutDevice(FakeWaveOut& owner, WaveOutCallback& callback,
                                     const PcmFormat& format)
    : owner_(owner),
      callback_(callback),
      blockAlign_(format.blockAlign != 0 ? format.blockAlign : 1),
      returnEarly_(owner.returnEarly),
      writeDelayMs_(owner.writeDelayMs.load()),
      lateResetMs_(owner.lateResetMs.load()),
      startDelayMs_(owner.startDelayMs) {
    // Started in the body, when the fields that run() reads are initialised.
    thread_ = std::thread([this] { run(); });
}

FakeWaveOutDevice::~FakeWaveOutDevice() {
    {
        const std::lock_guard lock(owner_.mutex_);
        quit_ = true;
        if (!closed_) --owner_.openDevices_;
        owner_.changed_.notify_all();
    }
    // Joined without the lock, since run() must take the mutex again to see quit_. liveDevices_
    // falls only afterwards, so at 0 the threads have finished.
    thread_.join();
    const std::lock_guard lock(owner_.mutex_);
    --owner_.liveDevices_;
}

void FakeWaveOutDevice::log(const char* call) {
    owner_.calls_.push_back(call);
}

// Needs the mutex held. The flags change before the callback, which therefore already sees the
// header as done.
void FakeWaveOutDevice::giveBack(WaveHeader& header) {
    header.flags = (header.flags & ~WaveHeader::kInQueue) | WaveHeader::kDone;
    callback_.bufferDone(header);
}

WaveOutResult FakeWaveOutDevice::prepare(WaveHeader& header) {
    const std::lock_guard lock(owner_.mutex_);
    log("prepare");
    header.flags |= WaveHeader::kPrepared;
    return WaveOutResult::kNoError;
}

WaveOutResult FakeWaveOutDevice::write(WaveHeader& header) {
    if (writeDelayMs_ > 0) {
        {
            const std::lock_guard lock(owner_.mutex_);
            log("write begins");
        }
        // Sleeps unlocked, so that a stop or another device can go on meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(writeDelayMs_));
    }
    std::unique_lock lock(owner_.mutex_);
    if (owner_.writesHang_) {
        log("write hangs");
        owner_.changed_.wait(lock, [this] { return !owner_.writesHang_; });
    }
    log("write");
    if (!(header.flags & WaveHeader::kPrepared)) return WaveOutResult::kUnprepared;
    owner_.writtenLengths_.push_back(header.bufferLength);
    // The bytes are copied, so the caller may reuse its buffer once the header is back, even if
    // the sound is still queued.
    queue_.push_back(
        {std::vector<std::uint8_t>(header.data, header.data + header.bufferLength), &header});
    if (returnEarly_) {
        // Cleared so that reset() and run() do not give the same header back twice.
        queue_.back().header = nullptr;
        giveBack(header);
    } else {
        header.flags = (header.flags & ~WaveHeader::kDone) | WaveHeader::kInQueue;
    }
    owner_.changed_.notify_all();
    return WaveOutResult::kNoError;
}

WaveOutResult FakeWaveOutDevice::reset() {
    const std::lock_guard lock(owner_.mutex_);
    log("reset");
    for (Pending& pending : queue_) {
        if (pending.header == nullptr) continue;
        // A header returned late keeps kInQueue until run() gives it back; until then unprepare()
        // and close() answer kStillPlaying.
        if (lateResetMs_ > 0) {
            returning_.push_back(pending.header);
        } else {
            giveBack(*pending.header);
        }
    }
    queue_.clear();
    playedSamples_ = 0;
    owner_.changed_.notify_all();
    return WaveOutResult::kNoError;
}

WaveOutResult FakeWaveOutDevice::unprepare(WaveHeader& header) {
    const std::lock_guard lock(owner_.mutex_);
    log("unprepare");
    if (header.flags & WaveHeader::kInQueue) return WaveOutResult::kStillPlaying;
    header.flags &= ~WaveHeader::kPrepared;
    return WaveOutResult::kNoError;
}

WaveOutResult FakeWaveOutDevice::close() {
    const std::lock_guard lock(owner_.mutex_);
    log("close");
    if (!returning_.empty()) return WaveOutResult::kStillPlaying;
    for (const Pending& pending : queue_) {
        if (pending.header != nullptr) return WaveOutResult::kStillPlaying;
    }
    // Buffers given back early but not yet heard are lost with the device.
    for (const Pending& pending : queue_) owner_.cutBytes_ += pending.bytes.size();
    queue_.clear();
    // closed_ keeps a second close, or the destructor, from lowering the count again.
    if (!closed_) --owner_.openDevices_;
    closed_ = true;
    owner_.changed_.notify_all();
    return WaveOutResult::kNoError;
}

WaveOutResult FakeWaveOutDevice::position(std::uint32_t& samples) {
    const std::lock_guard lock(owner_.mutex_);
    if (closed_) return WaveOutResult::kInvalidHandle;
    samples = static_cast<std::uint32_t>(playedSamples_);
    return WaveOutResult::kNoError;
}

void FakeWaveOutDevice::run() {
    std::unique_lock lock(owner_.mutex_);
    for (;;) {
        owner_.changed_.wait(lock, [this] {
            return quit_ || !returning_.empty() || (!queue_.empty() && !owner_.hold_);
        });
        if (quit_) return;
        if (!returning_.empty()) {
            // The wait frees the mutex; headers added by another reset meanwhile go back with this
            // batch.
            owner_.changed_.wait_for(lock, std::chrono::milliseconds(lateResetMs_),
                                     [this] { return quit_; });
            if (quit_) return;
            for (WaveHeader* header : returning_) giveBack(*header);
            returning_.clear();
            continue;
        }
        if (!started_) {
            started_ = true;
            owner_.changed_.wait_for(lock, std::chrono::milliseconds(startDelayMs_),
                                     [this] { return quit_; });
            // The queue may have been reset or held during the delay, so its state is looked at
            // afresh.
            continue;
        }
        // The address of the bytes tells after the wait whether the same buffer is still in front.
        const std::uint8_t* playing = queue_.front().bytes.data();
        if (owner_.playMs > 0) {
            // Plays for playMs, unless a reset or the close takes the buffer first.
            owner_.changed_.wait_for(lock, std::chrono::milliseconds(owner_.playMs), [&] {
                return quit_ || queue_.empty() || queue_.front().bytes.data() != playing;
            });
            if (quit_) return;
            // A hold set during the wait leaves the buffer queued, and it takes its full time
            // again later.
            if (queue_.empty() || queue_.front().bytes.data() != playing || owner_.hold_) continue;
        }
        Pending done = std::move(queue_.front());
        queue_.pop_front();
        owner_.played_.insert(owner_.played_.end(), done.bytes.begin(), done.bytes.end());
        // With a blockAlign of 4, a buffer of 4608 bytes adds 1152 samples.
        playedSamples_ += done.bytes.size() / blockAlign_;
        if (done.header != nullptr) giveBack(*done.header);
    }
}

}  // namespace zenlith::testing
