#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zenlith {

// The Layer III bit reservoir: a ring of the main data of recent frames, read
// bit by bit across frame boundaries.
class MainDataReservoir {
public:
    static constexpr std::uint32_t kSize = 4096;

    void putByte(std::uint32_t value) {
        bytes_[writeIndex_] = static_cast<std::uint8_t>(value);
        // The first bytes are mirrored past the end so that a look-ahead never wraps.
        if (writeIndex_ < kMirror) bytes_[kSize + writeIndex_] = static_cast<std::uint8_t>(value);
        writeIndex_ = (writeIndex_ + 1) & (kSize - 1);
    }

    void putBytes(const std::uint8_t* bytes, std::uint32_t count) {
        if (count > kSize) {  // only the last ring's worth stays
            writeIndex_ = (writeIndex_ + count - kSize) & (kSize - 1);
            bytes += count - kSize;
            count = kSize;
        }
        const std::uint32_t first = count < kSize - writeIndex_ ? count : kSize - writeIndex_;
        std::memcpy(bytes_.data() + writeIndex_, bytes, first);
        std::memcpy(bytes_.data(), bytes + first, count - first);
        std::memcpy(bytes_.data() + kSize, bytes_.data(), kMirror);
        writeIndex_ = (writeIndex_ + count) & (kSize - 1);
    }

    // The next 57 bits (at least) without consuming them, most significant
    // first, at the top of the word.
    std::uint64_t peek64() const { return peek64At(totalBits_); }
    // The same from a bit position of this reservoir's count on, for readers
    // that keep their position in a local variable.
    std::uint64_t peek64At(std::int32_t bitPosition) const {
        const std::uint32_t index = (static_cast<std::uint32_t>(bitPosition) >> 3) & (kSize - 1);
        std::uint64_t window;
        std::memcpy(&window, bytes_.data() + index, sizeof window);
        if constexpr (std::endian::native == std::endian::little) window = byteSwap(window);
        return window << (bitPosition & 7);
    }
    // The next 32 bits without consuming them, most significant first.
    std::uint32_t peek32() const { return static_cast<std::uint32_t>(peek64() >> 32); }

    void skipBits(std::int32_t n) { totalBits_ += n; }

    // The next n bits, most significant first. Up to 32 bits are returned;
    // longer runs only move the position (they skip data).
    std::uint32_t getBits(std::int32_t n) {
        if (n <= 0) return 0;
        if (n > 32) {
            totalBits_ += n;
            return 0;
        }
        const std::uint32_t value = peek32() >> (32 - n);
        totalBits_ += n;
        return value;
    }
    std::uint32_t get1Bit() { return getBits(1); }
    void rewindBits(std::int32_t n) { totalBits_ -= n; }
    void rewindBytes(std::int32_t n) { totalBits_ -= 8 * n; }

    std::int32_t totalBits() const { return totalBits_; }

private:
    static constexpr std::uint32_t kMirror = 8;

    static std::uint64_t byteSwap(std::uint64_t v) {
#if defined(__GNUC__)
        return __builtin_bswap64(v);
#else
        v = ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull);
        v = ((v & 0x0000FFFF0000FFFFull) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFull);
        return (v << 32) | (v >> 32);
#endif
    }

    std::array<std::uint8_t, kSize + kMirror> bytes_{};
    std::uint32_t writeIndex_ = 0;
    // Bits read since creation, minus rewinds; the entry read next is
    // (totalBits_ / 8) mod kSize.
    std::int32_t totalBits_ = 0;
};

}  // namespace zenlith
