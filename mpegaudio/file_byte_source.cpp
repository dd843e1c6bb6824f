#include "mpegaudio/file_byte_source.h"

namespace zenlith {

os::OpenFailure FileByteSource::open(const char* path) {
    close();
    os::OpenFailure failure = os::OpenFailure::None;
    handle_ = os::openForReading(path, failure);
    if (!isOpen()) return failure;
    size_ = os::size(handle_);
    if (size_ < 0) {
        close();
        return os::OpenFailure::Other;
    }
    position_ = 0;
    return os::OpenFailure::None;
}

void FileByteSource::close() {
    if (isOpen()) os::close(handle_);
    handle_ = os::kInvalidOsFile;
    size_ = 0;
    // No valid offset equals -1, so the position cannot match by accident.
    position_ = -1;
}

std::int64_t FileByteSource::readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) {
    if (!isOpen() || offset < 0) return -1;
    // The stream reads front to back: most reads go on where the last ended.
    if (offset != position_) {
        if (!os::seek(handle_, offset)) {
            position_ = -1;
            return -1;
        }
        position_ = offset;
    }
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t got = os::read(handle_, buffer + done, size - done);
        if (got < 0) {
            position_ = -1;
            // Bytes read before the error still count as a short read; -1 means that nothing was
            // read.
            return done > 0 ? static_cast<std::int64_t>(done) : -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        position_ += got;
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace zenlith
