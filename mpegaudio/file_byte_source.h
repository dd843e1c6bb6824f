#pragma once

#include <cstdint>

#include "mpegaudio/byte_source.h"
#include "platform/os_file.h"

namespace zenlith {

// An open file, read where the caller asks; closed with the object.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;
    ~FileByteSource() override { close(); }
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // Opens an existing regular file for reading; why not when it cannot be.
    os::OpenFailure open(const char* path);
    void close();
    bool isOpen() const { return handle_ != os::kInvalidOsFile; }

    std::int64_t readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) override;
    std::int64_t size() const override { return size_; }

private:
    os::FileHandle handle_ = os::kInvalidOsFile;
    std::int64_t size_ = 0;
    std::int64_t position_ = -1;  // where the handle stands; -1 when unknown
};

}  // namespace zenlith
