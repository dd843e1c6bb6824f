#pragma once

#include <cstdint>

namespace zenlith {

// The 16-bit frame checksum of MPEG audio: generator x^16 + x^15 + x^2 + 1,
// start value all ones.
class FrameCrc {
public:
    // Feeds the low n bits of value, most significant first.
    void update(std::uint32_t value, unsigned n);
    std::uint16_t value() const { return registerValue_; }
    void reset() { registerValue_ = 0xFFFF; }

private:
    std::uint16_t registerValue_ = 0xFFFF;
};

}  // namespace zenlith
