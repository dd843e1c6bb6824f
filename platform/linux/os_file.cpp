#include "platform/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zenlith::os {

FileHandle openForReading(const char* path) {
    // Non-blocking, so that opening a FIFO cannot hang; the flag is dropped below.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kInvalidOsFile;
    struct stat info {};
    // Only regular files: a folder reads nothing sensible (Windows refuses it
    // too), and a device or a pipe could stream without end.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return kInvalidOsFile;
    }
    return fd;
}

// A read that a signal interrupts is started again. The result may be less than size; it is 0 at
// the end of the file and -1 on an error.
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

void close(FileHandle file) { ::close(static_cast<int>(file)); }

void setBinaryStdout() {}

FileKind fileKind(const char* path) {
    struct stat info {};
    // stat follows links, so a link that leads nowhere counts as Missing.
    if (::stat(path, &info) != 0) return FileKind::Missing;
    return S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::File;
}

}  // namespace zenlith::os
