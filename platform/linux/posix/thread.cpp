#include "platform/thread.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zenlith {

struct Thread::State {
    std::function<void()> body;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool joinable = false;
    pthread_t thread{};
    // The running thread's own reference: it keeps the state alive even when
    // the owner has let go of it.
    std::shared_ptr<State> self;
};

namespace {

void* threadEntry(void* argument) {
    auto* state = static_cast<Thread::State*>(argument);
    std::shared_ptr<Thread::State> keep;
    {
        const std::lock_guard lock(state->mutex);
        keep = std::move(state->self);
    }
    state->body();
    state->body = nullptr;
    const std::lock_guard lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
    return nullptr;
}

}  // namespace

Thread::Thread() = default;

Thread::~Thread() {
    release();
}

bool Thread::start(std::function<void()> body) {
    release();
    auto state = std::make_shared<State>();
    state->body = std::move(body);
    state->self = state;
    const std::lock_guard lock(state->mutex);
    if (pthread_create(&state->thread, nullptr, threadEntry, state.get()) != 0) {
        state->self.reset();
        return false;
    }
    state->joinable = true;
    state_ = std::move(state);
    return true;
}

// Linux gives an unprivileged process no way back up once a thread is
// lowered, so the scheduler's default is kept for every priority.
void Thread::setPriority(ThreadPriority) {}

bool Thread::waitForEnd(std::uint32_t timeoutMs) {
    if (!state_) return true;
    if (isCurrent()) return false;
    {
        std::unique_lock lock(state_->mutex);
        if (!state_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [this] { return state_->done; })) {
            return false;
        }
    }
    if (state_->joinable) {
        pthread_join(state_->thread, nullptr);
        state_->joinable = false;
    }
    return true;
}

bool Thread::terminate() {
    return false;
}

bool Thread::isCurrent() const {
    return state_ && state_->joinable && pthread_equal(state_->thread, pthread_self()) != 0;
}

void Thread::release() {
    if (!state_) return;
    if (state_->joinable) {
        bool done = false;
        {
            const std::lock_guard lock(state_->mutex);
            done = state_->done;
        }
        if (done && !isCurrent()) {
            pthread_join(state_->thread, nullptr);
        } else {
            pthread_detach(state_->thread);
        }
        state_->joinable = false;
    }
    state_.reset();
}

}  // namespace zenlith
