/*
 * Serves reads from a buffer that is refilled at the caller's logical position. Seeking just
 * changes that position; the next read finds out whether the buffer still covers it.
 */
#include "platform/input_file.h"

#include <cstring>

namespace zenlith {

bool InputFile::open(const char* path) {
    close();
    handle_ = os::openForReading(path);
    position_ = 0;
    bufferStart_ = 0;
    bufferFill_ = 0;
    return isOpen();
}

void InputFile::close() {
    if (isOpen()) os::close(handle_);
    // Resetting the handle keeps a second close(), such as the destructor's, from closing it
    // again.
    handle_ = os::kInvalidOsFile;
}

bool InputFile::fill() {
    // The system's file position is wherever the last fill ended, so it must be set before each
    // read.
    if (!os::seek(handle_, position_)) return false;
    const std::int64_t got = os::read(handle_, buffer_.data(), buffer_.size());
    if (got < 0) return false;
    bufferStart_ = position_;
    bufferFill_ = static_cast<std::size_t>(got);
    return true;
}

std::int64_t InputFile::read(void* buffer, std::size_t size) {
    if (!isOpen()) return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t offset = position_ - bufferStart_;
        // With bytes 0 to 32767 buffered, position 32768 gives offset 32768 and forces a refill.
        if (offset < 0 || offset >= static_cast<std::int64_t>(bufferFill_)) {
            // Bytes already copied take precedence over the error.
            if (!fill()) return done > 0 ? static_cast<std::int64_t>(done) : -1;
            if (bufferFill_ == 0) break;  // end of file
            continue;
        }
        const std::size_t available = bufferFill_ - static_cast<std::size_t>(offset);
        const std::size_t step = available < size - done ? available : size - done;
        std::memcpy(out + done, buffer_.data() + offset, step);
        done += step;
        position_ += static_cast<std::int64_t>(step);
    }
    return static_cast<std::int64_t>(done);
}

bool InputFile::seekRelative(std::int64_t offset) {
    if (!isOpen() || position_ + offset < 0) return false;
    position_ += offset;
    return true;
}

}  // namespace zenlith
