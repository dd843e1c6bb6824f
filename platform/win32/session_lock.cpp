#include "platform/session_lock.h"

#include <windows.h>

namespace zenlith {

SessionLock::Outcome SessionLock::tryTake(const std::string& name, std::string& problem) {
    if (held()) return Outcome::Taken;
    // Local\: the logon session's namespace, so another user's session
    // never shares it.
    const std::string full = "Local\\Zenlith2GL-" + name;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, full.c_str());
    if (mutex == nullptr) {
        problem = full + ": error " + std::to_string(GetLastError());
        return Outcome::Unavailable;
    }
    // An abandoned mutex is one whose owner ended without releasing it:
    // free to take.
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return Outcome::HeldElsewhere;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    return Outcome::Taken;
}

void SessionLock::release() {
    if (handle_ == kNone) return;
    const auto mutex = reinterpret_cast<HANDLE>(handle_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    handle_ = kNone;
}

}  // namespace zenlith
