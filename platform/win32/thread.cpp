/*
 * Runs a function on a Windows thread and holds its handle and id in a state that exists only
 * while a thread is held. The function is moved to the heap and deleted by the new thread, so the
 * Thread object may go away while it runs.
 */
#include "platform/thread.h"

#include <windows.h>

namespace zenlith {

struct Thread::State {
    HANDLE handle = nullptr;
    DWORD id = 0;
};

namespace {

DWORD WINAPI threadEntry(LPVOID argument) {
    auto* body = static_cast<std::function<void()>*>(argument);
    (*body)();
    delete body;
    return 0;
}

}  // namespace

Thread::Thread() = default;

Thread::~Thread() {
    release();
}

bool Thread::start(std::function<void()> body) {
    // Starting again gives up an earlier thread, which runs on unobserved.
    release();
    auto* argument = new std::function<void()>(std::move(body));
    auto state = std::make_shared<State>();
    state->handle = CreateThread(nullptr, 0, threadEntry, argument, 0, &state->id);
    if (state->handle == nullptr) {
        // No thread exists to take over the function, so it is deleted here.
        delete argument;
        return false;
    }
    state_ = std::move(state);
    return true;
}

void Thread::setPriority(ThreadPriority priority) {
    if (!state_) return;
    int value = THREAD_PRIORITY_NORMAL;
    if (priority == ThreadPriority::BelowNormal) value = THREAD_PRIORITY_BELOW_NORMAL;
    if (priority == ThreadPriority::Highest) value = THREAD_PRIORITY_HIGHEST;
    SetThreadPriority(state_->handle, value);
}

bool Thread::waitForEnd(std::uint32_t timeoutMs) {
    if (!state_) return true;
    // A thread waiting for itself could only run into the timeout, so it is told at once that it
    // has not ended.
    if (isCurrent()) return false;
    return WaitForSingleObject(state_->handle, timeoutMs) == WAIT_OBJECT_0;
}

bool Thread::terminate() {
    if (!state_) return true;
    return TerminateThread(state_->handle, 0) != 0;
}

bool Thread::isCurrent() const {
    return state_ && state_->id == GetCurrentThreadId();
}

void Thread::release() {
    if (!state_) return;
    CloseHandle(state_->handle);
    state_.reset();
}

}  // namespace zenlith
