#include "platform/os_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/save_temporary.h"

namespace zenlith::os {

FileHandle openForReading(const char* path) {
    OpenFailure ignored = OpenFailure::None;
    return openForReading(path, ignored);
}

FileHandle openForReading(const char* path, OpenFailure& failure) {
    // Non-blocking, so that opening a FIFO cannot hang; the flag is dropped below.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = errno == ENOENT || errno == ENOTDIR ? OpenFailure::Missing
                  : errno == EACCES || errno == EPERM ? OpenFailure::AccessDenied
                                                      : OpenFailure::Other;
        return kInvalidOsFile;
    }
    struct stat info {};
    // Only regular files: a folder reads nothing sensible (Windows refuses it
    // too), and a device or a pipe could stream without end.
    if (::fstat(fd, &info) != 0) {
        failure = OpenFailure::Other;
    } else if (S_ISDIR(info.st_mode)) {
        failure = OpenFailure::Directory;
    } else if (!S_ISREG(info.st_mode)) {
        failure = OpenFailure::NotRegularFile;
    } else {
        const bool blocking = ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
        failure = blocking ? OpenFailure::None : OpenFailure::Other;
    }
    if (failure != OpenFailure::None) {
        ::close(fd);
        return kInvalidOsFile;
    }
    return fd;
}

std::int64_t read(FileHandle file, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(file), buffer, size);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

bool seek(FileHandle file, std::int64_t position) {
    return ::lseek(static_cast<int>(file), static_cast<off_t>(position), SEEK_SET) >= 0;
}

std::int64_t size(FileHandle file) {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

void close(FileHandle file) { ::close(static_cast<int>(file)); }

void setBinaryStdout() {}

FileKind fileKind(const char* path) {
    struct stat info {};
    if (::stat(path, &info) != 0) return FileKind::Missing;
    if (S_ISDIR(info.st_mode)) return FileKind::Directory;
    return S_ISREG(info.st_mode) ? FileKind::File : FileKind::Other;
}

namespace {

// The file a path ends at once its symbolic links are followed: the one to
// replace, so that a link stays a link.
bool followLinks(std::string& path, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        const std::string_view link(target, static_cast<std::size_t>(length));
        if (link.starts_with('/')) {
            path.assign(link);
        } else {
            const std::size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                   std::string(link);
        }
    }
    error = path + ": " + std::strerror(ELOOP);
    return false;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reports an error (a delayed write).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace

namespace {

bool processAlive(std::uint64_t process) {
    if (process == 0 || process > static_cast<std::uint64_t>(INT_MAX)) return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// Removes what saves of name that a crash cut short left in folder: files of
// the temporaries' form, this user's, whose process has ended and whose lock
// no save holds. A save in progress holds its lock from the start; one in
// another process namespace, where its process is not seen, still does.
void removeLeftovers(const std::string& folder, const std::string& name) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* item = ::readdir(listing)) {
        std::uint64_t process = 0;
        if (!isSaveTemporaryOf(item->d_name, name, process) || processAlive(process)) continue;
        const std::string leftover = folder + item->d_name;
        FileDescriptor file(
            ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            opened.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::lstat(leftover.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev) {
            continue;
        }
        ::unlink(leftover.c_str());
    }
    ::closedir(listing);
}

}  // namespace

bool replaceFile(const char* path, std::string_view bytes, std::string& error) {
    std::string target = path != nullptr ? path : "";
    if (target.empty()) {
        error = "no file name";
        return false;
    }
    if (!followLinks(target, error)) return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = target + ": not a plain file";
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    removeLeftovers(folder, name);
    // The new file is never more open than the old one, not even before its
    // permissions are set: it is made with them (less what the umask takes).
    const mode_t mode = exists ? (old.st_mode & 0777) : 0666;
    static std::atomic<unsigned> serial{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + saveTemporaryName(name, static_cast<std::uint64_t>(::getpid()),
                                               serial++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = target + ": " + std::strerror(errno);
        return false;
    }
    FileDescriptor file(fd);
    const auto failed = [&](int code) {
        error = target + ": " + std::strerror(code);
        ::unlink(temporary.c_str());
        return false;
    };
    // Held while the file is written: no other save takes it for a
    // leftover. Where the file system has no locks, the process test remains.
    ::flock(file.get(), LOCK_EX | LOCK_NB);
    if (exists) {
        // The old file's owner where that is allowed (a user may not give
        // files away: the file is then theirs), then its exact permissions,
        // which the umask may have cut; both before any byte is written.
        if (::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
        }
        if (::fchmod(file.get(), old.st_mode & 07777) != 0) return failed(errno);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failed(n < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(file.get()) != 0) return failed(errno);
    if (!file.close()) return failed(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failed(errno);
    return true;
}

}  // namespace zenlith::os
