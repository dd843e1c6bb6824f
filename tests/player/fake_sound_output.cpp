#include "tests/player/fake_sound_output.h"

#include <chrono>

namespace zenlith::testing {

SoundOutput::Opened FakeSoundOutput::open(const SoundFormat& format) {
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back("open");
        lastFormat_ = format;
        if (failOpen) return {nullptr, SoundError::NoDevice};
        ++openCount_;
        ++openDevices_;
        generation = generation_;
    }
    return {std::make_unique<FakeSoundStream>(shared_from_this(), format, generation),
            SoundError::None};
}

std::vector<std::uint8_t> FakeSoundOutput::played() const {
    const std::lock_guard lock(mutex_);
    return played_;
}
std::vector<std::string> FakeSoundOutput::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}
std::vector<std::uint32_t> FakeSoundOutput::writtenLengths() const {
    const std::lock_guard lock(mutex_);
    return writtenLengths_;
}
int FakeSoundOutput::openCount() const {
    const std::lock_guard lock(mutex_);
    return openCount_;
}
int FakeSoundOutput::openDevices() const {
    const std::lock_guard lock(mutex_);
    return openDevices_;
}
SoundFormat FakeSoundOutput::lastFormat() const {
    const std::lock_guard lock(mutex_);
    return lastFormat_;
}
std::size_t FakeSoundOutput::cutBytes() const {
    const std::lock_guard lock(mutex_);
    return cutBytes_;
}
void FakeSoundOutput::setHold(bool hold) {
    const std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
}
void FakeSoundOutput::setWritesHang(bool hang) {
    const std::lock_guard lock(mutex_);
    writesHang_ = hang;
    changed_.notify_all();
}
void FakeSoundOutput::loseStreams() {
    const std::lock_guard lock(mutex_);
    ++generation_;
    changed_.notify_all();
}

FakeSoundStream::FakeSoundStream(std::shared_ptr<FakeSoundOutput> owner, const SoundFormat& format,
                                 std::uint64_t generation)
    : owner_(std::move(owner)),
      o_(*owner_),
      format_(format),
      generation_(generation),
      writeDelayMs_(o_.writeDelayMs.load()),
      startDelayMs_(o_.startDelayMs) {
    thread_ = std::thread([this] { run(); });
}

FakeSoundStream::~FakeSoundStream() {
    {
        const std::lock_guard lock(o_.mutex_);
        o_.calls_.push_back("close");
        for (const auto& bytes : queue_) o_.cutBytes_ += bytes.size();
        queue_.clear();
        quit_ = true;
        o_.changed_.notify_all();
    }
    thread_.join();
    const std::lock_guard lock(o_.mutex_);
    --o_.openDevices_;
}

SoundError FakeSoundStream::write(const std::int16_t* samples, std::size_t frames) {
    if (writeDelayMs_ > 0) {
        {
            const std::lock_guard lock(o_.mutex_);
            o_.calls_.push_back("write begins");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(writeDelayMs_));
    }
    std::unique_lock lock(o_.mutex_);
    if (o_.writesHang_) {
        o_.calls_.push_back("write hangs");
        o_.changed_.wait(lock, [this] { return !o_.writesHang_; });
    }
    o_.calls_.push_back("write");
    if (interrupted_) return SoundError::Interrupted;
    if (lost()) return SoundError::DeviceLost;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples);
    const std::size_t size = frames * format_.channels * 2;
    o_.writtenLengths_.push_back(static_cast<std::uint32_t>(size));
    queue_.emplace_back(bytes, bytes + size);
    writtenFrames_ += frames;
    o_.changed_.notify_all();
    o_.changed_.wait(lock, [this] { return queue_.size() <= 2 || interrupted_ || lost(); });
    if (interrupted_) return SoundError::Interrupted;
    return lost() ? SoundError::DeviceLost : SoundError::None;
}

SoundError FakeSoundStream::drain() {
    {
        const std::lock_guard lock(o_.mutex_);
        o_.calls_.push_back("drain");
        if (lost()) return SoundError::DeviceLost;
    }
    const HeardWait wait{[this]() -> std::optional<std::uint64_t> { return position(); },
                         [this](std::chrono::milliseconds pause) {
                             std::unique_lock lock(o_.mutex_);
                             return !o_.changed_.wait_for(lock, pause,
                                                          [this] { return interrupted_; });
                         }};
    const SoundError error = wait.until(writtenFrames_, format_.sampleRate);
    const std::lock_guard lock(o_.mutex_);
    return error == SoundError::None && lost() ? SoundError::DeviceLost : error;
}

std::uint64_t FakeSoundStream::position() {
    const std::lock_guard lock(o_.mutex_);
    return playedFrames_;
}

void FakeSoundStream::stop() {
    const std::lock_guard lock(o_.mutex_);
    o_.calls_.push_back("stop");
    queue_.clear();
    o_.changed_.notify_all();
}

void FakeSoundStream::interrupt() {
    const std::lock_guard lock(o_.mutex_);
    interrupted_ = true;
    o_.changed_.notify_all();
}

void FakeSoundStream::run() {
    std::unique_lock lock(o_.mutex_);
    for (;;) {
        o_.changed_.wait(lock, [this] { return quit_ || (!queue_.empty() && !o_.hold_); });
        if (quit_) return;
        if (lost()) {
            queue_.clear();
            o_.changed_.notify_all();
            continue;
        }
        if (!started_) {
            started_ = true;
            o_.changed_.wait_for(lock, std::chrono::milliseconds(startDelayMs_),
                                 [this] { return quit_; });
            continue;
        }
        const std::uint8_t* playing = queue_.front().data();
        if (o_.playMs > 0) {
            // Plays for playMs, unless a stop or the close takes the write first.
            o_.changed_.wait_for(lock, std::chrono::milliseconds(o_.playMs), [&] {
                return quit_ || queue_.empty() || queue_.front().data() != playing;
            });
            if (quit_) return;
            if (queue_.empty() || queue_.front().data() != playing || o_.hold_ || lost()) continue;
        }
        std::vector<std::uint8_t> done = std::move(queue_.front());
        queue_.pop_front();
        o_.played_.insert(o_.played_.end(), done.begin(), done.end());
        playedFrames_ += done.size() / (format_.channels * 2u);
        o_.changed_.notify_all();
    }
}

}  // namespace zenlith::testing
