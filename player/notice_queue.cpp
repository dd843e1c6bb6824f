/*
 * Passes tokens from posting threads to a reader through a ring guarded by mutex_; posting never
 * waits for room, while next sleeps until a token or the timeout comes.
 */
#include "player/notice_queue.h"

#include <chrono>

namespace zenlith {

void NoticeQueue::postEntryEnded(std::uintptr_t token) {
    const std::lock_guard lock(mutex_);
    if (count_ == kCapacity) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    // With head_ 6 and count_ 3, the token goes to place 1.
    tokens_[(head_ + count_) % kCapacity] = token;
    ++count_;
    posted_.notify_all();
}

bool NoticeQueue::next(std::uintptr_t& token, std::uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (!posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return count_ > 0; })) {
        return false;
    }
    token = tokens_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return true;
}

bool NoticeQueue::empty() const {
    const std::lock_guard lock(mutex_);
    return count_ == 0;
}

}  // namespace zenlith
