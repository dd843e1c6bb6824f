#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/os_file.h"

namespace zenlith {

// An open file read front to back with small steps back, as the frame search
// does. Reads go through a buffer so that byte-wise scanning costs no system
// call per byte; what the caller sees is exactly what unbuffered reads give.
class InputFile {
public:
    InputFile() = default;
    ~InputFile() { close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const char* path);
    void close();
    bool isOpen() const { return handle_ != os::kInvalidOsFile; }

    // Reads up to size bytes; returns the count (short at end of file), or -1
    // on error or when no file is open.
    std::int64_t read(void* buffer, std::size_t size);
    // Moves the position by offset bytes; false when no file is open or the
    // position would become negative.
    bool seekRelative(std::int64_t offset);
    std::int64_t position() const { return position_; }

private:
    bool fill();

    os::FileHandle handle_ = os::kInvalidOsFile;
    std::int64_t position_ = 0;     // logical position of the caller
    std::int64_t bufferStart_ = 0;  // file position of buffer_[0]
    std::size_t bufferFill_ = 0;    // valid bytes in buffer_
    std::array<unsigned char, 32768> buffer_{};
};

}  // namespace zenlith
