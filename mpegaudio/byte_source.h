#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zenlith {

// Where the bytes of a stream come from: a file, or memory in tests and the
// fuzz target. Reads are positioned, so that the tags at the end of a file
// can be read before its audio.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes from offset on; the count read (short only at
    // the end), or -1 on a read error.
    virtual std::int64_t readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) = 0;
    // The length in bytes.
    virtual std::int64_t size() const = 0;
};

// Bytes held by the caller, who keeps them alive while the source is used.
class MemoryByteSource final : public ByteSource {
public:
    MemoryByteSource(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::int64_t readAt(std::int64_t offset, std::uint8_t* buffer, std::size_t size) override {
        if (offset < 0) return -1;
        if (static_cast<std::uint64_t>(offset) >= size_) return 0;
        const std::size_t from = static_cast<std::size_t>(offset);
        const std::size_t count = size < size_ - from ? size : size_ - from;
        if (count > 0) std::memcpy(buffer, bytes_ + from, count);
        return static_cast<std::int64_t>(count);
    }
    std::int64_t size() const override { return static_cast<std::int64_t>(size_); }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
};

}  // namespace zenlith
