#include "platform/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zenlith {
namespace {

// Closes a descriptor on every way out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

bool validName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string reason(const std::string& path, const char* what) {
    return path + ": " + what;
}

// The folder, opened, when it is a folder of the user's own that nobody else
// may write into (with privateOnly, that nobody else may even read); a
// symbolic link in its place is refused, since anyone could have put it there.
int openOwnFolder(const std::string& path, bool privateOnly, std::string& problem) {
    Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        problem = reason(path, std::strerror(errno));
        return -1;
    }
    struct stat status {};
    if (fstat(folder.get(), &status) != 0) {
        problem = reason(path, std::strerror(errno));
        return -1;
    }
    if (status.st_uid != geteuid()) {
        problem = reason(path, "the folder belongs to another user");
        return -1;
    }
    const mode_t others = privateOnly ? (S_IRWXG | S_IRWXO) : (S_IWGRP | S_IWOTH);
    if ((status.st_mode & others) != 0) {
        problem = reason(path, "other users may use the folder");
        return -1;
    }
    return folder.release();
}

// $XDG_RUNTIME_DIR, the user's own folder for such files; without it a
// folder of the user's own in $TMPDIR or /tmp, made private.
int openLockFolder(std::string& problem) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return openOwnFolder(runtime, false, problem);
    const char* temporary = std::getenv("TMPDIR");
    std::string path = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    path += "/zenlith2-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = reason(path, std::strerror(errno));
        return -1;
    }
    return openOwnFolder(path, true, problem);
}

}  // namespace

SessionLock::Outcome SessionLock::tryTake(const std::string& name, std::string& problem) {
    if (held()) return Outcome::Taken;
    if (!validName(name)) {
        problem = "\"" + name + "\" cannot name a lock";
        return Outcome::Unavailable;
    }
    Descriptor folder(openLockFolder(problem));
    if (folder.get() < 0) return Outcome::Unavailable;
    const std::string file = "zenlith2-" + name + ".lock";
    Descriptor lock(openat(folder.get(), file.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        problem = reason(file, std::strerror(errno));
        return Outcome::Unavailable;
    }
    struct stat status {};
    // One that others may open could be locked by them: theirs, not ours.
    if (fstat(lock.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        problem = reason(file, "not a private file of the user's own");
        return Outcome::Unavailable;
    }
    int result = 0;
    do {
        result = flock(lock.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno == EWOULDBLOCK) return Outcome::HeldElsewhere;
        problem = reason(file, std::strerror(errno));
        return Outcome::Unavailable;
    }
    handle_ = lock.release();
    return Outcome::Taken;
}

void SessionLock::release() {
    if (handle_ == kNone) return;
    // Closing the only descriptor of the open file drops its lock.
    close(static_cast<int>(handle_));
    handle_ = kNone;
}

}  // namespace zenlith
