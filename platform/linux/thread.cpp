#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zenlith {

struct Thread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

Thread::Thread() = default;

Thread::~Thread() { release(); }

bool Thread::start(std::function<void()> body) {
    release();
    auto state = std::make_shared<State>();
    // The thread keeps its state alive, so that it may outlive its owner.
    state->thread = std::thread([state, run = std::move(body)]() mutable {
        run();
        run = nullptr;
        const std::lock_guard lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });
    state_ = std::move(state);
    return true;
}

// Linux gives an unprivileged process no way back up once a thread is
// lowered, so the scheduler's default is kept for every priority.
void Thread::setPriority(ThreadPriority) {}

bool Thread::waitForEnd(std::uint32_t timeoutMs) {
    if (!state_) return true;
    if (isCurrent()) return false;
    std::unique_lock lock(state_->mutex);
    if (!state_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return state_->done; })) {
        return false;
    }
    lock.unlock();
    if (state_->thread.joinable()) state_->thread.join();
    return true;
}

bool Thread::terminate() { return false; }

bool Thread::isCurrent() const {
    return state_ && state_->thread.get_id() == std::this_thread::get_id();
}

void Thread::release() {
    if (!state_) return;
    if (state_->thread.joinable()) {
        bool done = false;
        {
            const std::lock_guard lock(state_->mutex);
            done = state_->done;
        }
        if (done && !isCurrent()) {
            state_->thread.join();
        } else {
            state_->thread.detach();
        }
    }
    state_.reset();
}

}  // namespace zenlith
