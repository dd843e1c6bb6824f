#include "tests/player/fake_wave_out.h"

#include <chrono>

namespace zenlith::testing {

std::unique_ptr<WaveOutDevice> FakeWaveOut::open(const PcmFormat& format, WaveOutCallback& callback,
                                                 WaveOutResult& result) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back("open");
        lastFormat_ = format;
        if (failOpen) {
            result = WaveOutResult::kBadDevice;
            return nullptr;
        }
        ++openCount_;
        ++openDevices_;
    }
    result = WaveOutResult::kNoError;
    return std::make_unique<FakeWaveOutDevice>(*this, callback);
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
PcmFormat FakeWaveOut::lastFormat() const {
    const std::lock_guard lock(mutex_);
    return lastFormat_;
}
void FakeWaveOut::setHold(bool hold) {
    const std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
}

FakeWaveOutDevice::FakeWaveOutDevice(FakeWaveOut& owner, WaveOutCallback& callback)
    : owner_(owner), callback_(callback), writeDelayMs_(owner.writeDelayMs.load()) {
    thread_ = std::thread([this] { run(); });
}

FakeWaveOutDevice::~FakeWaveOutDevice() {
    {
        const std::lock_guard lock(owner_.mutex_);
        quit_ = true;
        if (!closed_) --owner_.openDevices_;
        owner_.changed_.notify_all();
    }
    thread_.join();
}

void FakeWaveOutDevice::log(const char* call) {
    owner_.calls_.push_back(call);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(writeDelayMs_));
    }
    const std::lock_guard lock(owner_.mutex_);
    log("write");
    if (!(header.flags & WaveHeader::kPrepared)) return WaveOutResult::kUnprepared;
    header.flags = (header.flags & ~WaveHeader::kDone) | WaveHeader::kInQueue;
    owner_.writtenLengths_.push_back(header.bufferLength);
    queue_.push_back(&header);
    owner_.changed_.notify_all();
    return WaveOutResult::kNoError;
}

WaveOutResult FakeWaveOutDevice::reset() {
    const std::lock_guard lock(owner_.mutex_);
    log("reset");
    while (!queue_.empty()) {
        WaveHeader* header = queue_.front();
        queue_.pop_front();
        header->flags = (header->flags & ~WaveHeader::kInQueue) | WaveHeader::kDone;
        callback_.bufferDone(*header);
    }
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
    if (!queue_.empty()) return WaveOutResult::kStillPlaying;
    if (!closed_) --owner_.openDevices_;
    closed_ = true;
    return WaveOutResult::kNoError;
}

void FakeWaveOutDevice::run() {
    std::unique_lock lock(owner_.mutex_);
    for (;;) {
        owner_.changed_.wait(lock, [this] { return quit_ || (!queue_.empty() && !owner_.hold_); });
        if (quit_) return;
        if (owner_.playMs > 0) {
            // Plays for playMs, unless a reset takes the buffer back first.
            WaveHeader* playing = queue_.front();
            owner_.changed_.wait_for(lock, std::chrono::milliseconds(owner_.playMs), [&] {
                return quit_ || queue_.empty() || queue_.front() != playing;
            });
            if (quit_) return;
            if (queue_.empty() || queue_.front() != playing || owner_.hold_) continue;
        }
        WaveHeader* header = queue_.front();
        queue_.pop_front();
        owner_.played_.insert(owner_.played_.end(), header->data,
                              header->data + header->bufferLength);
        header->flags = (header->flags & ~WaveHeader::kInQueue) | WaveHeader::kDone;
        callback_.bufferDone(*header);
    }
}

}  // namespace zenlith::testing
