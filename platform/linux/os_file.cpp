#include "platform/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zenlith::os {

FileHandle openForReading(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kInvalidOsFile;
    struct stat info {};
    // A folder opens on Linux but reads nothing sensible: refuse it as Windows does.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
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

void close(FileHandle file) { ::close(static_cast<int>(file)); }

void setBinaryStdout() {}

FileKind fileKind(const char* path) {
    struct stat info {};
    if (::stat(path, &info) != 0) return FileKind::Missing;
    return S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::File;
}

}  // namespace zenlith::os
