#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zenlith {

enum class ThreadPriority { BelowNormal, Normal, Highest };

// Owns one thread of the process. A thread that does not end in time can be
// terminated where the system allows it (Windows); elsewhere it is left to
// finish on its own, and everything it uses must be kept alive by itself.
class Thread {
  public:
    Thread();
    ~Thread();  // releases the handle; a running thread goes on
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool start(std::function<void()> body);
    bool isStarted() const { return state_ != nullptr; }
    void setPriority(ThreadPriority priority);
    // True when the thread has ended within timeoutMs.
    bool waitForEnd(std::uint32_t timeoutMs);
    // Ends the thread at once where the system can; false when it goes on.
    bool terminate();
    // Whether the calling thread is this one.
    bool isCurrent() const;
    // Gives up the handle without waiting; the thread goes on.
    void release();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace zenlith
