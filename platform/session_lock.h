#pragma once

#include <cstdint>
#include <string>

namespace zenlith {

// A lock that one process of the user's display session holds at a time,
// taken without waiting: a file lock in a folder of the user's own on
// Linux, a mutex in the logon session's namespace on Windows. The system
// drops it when its process ends, whatever way (a crash, a kill), so a lock
// is never left behind. One thread (the one that took it) releases it.
class SessionLock {
  public:
    enum class Outcome {
        Taken,
        HeldElsewhere,  // another process holds it now
        Unavailable,    // it could not be made safely: see the problem
    };

    SessionLock() = default;
    ~SessionLock() { release(); }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Takes the lock called name (letters, digits, '-', '_' and '.'; on
    // Linux it should name the display too) unless another process holds
    // it. Unavailable with the reason in problem when the lock cannot be
    // made safely: on Linux, a folder or file that is not the user's own or
    // that others may write; on Windows, a mutex the system refuses.
    Outcome tryTake(const std::string& name, std::string& problem);
    bool held() const { return handle_ != kNone; }
    // Lets another process take it.
    void release();

  private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

}  // namespace zenlith
