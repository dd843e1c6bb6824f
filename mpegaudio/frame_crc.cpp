/*
 * Runs the checksum one bit at a time through a shift register.
 */
#include "mpegaudio/frame_crc.h"

namespace zenlith {

void FrameCrc::update(std::uint32_t value, unsigned n) {
    unsigned reg = registerValue_;
    for (unsigned bit = n; bit-- > 0;) {
        const unsigned dataBit = (value >> bit) & 1u;
        const unsigned topBit = (reg >> 15) & 1u;
        reg = (reg << 1) & 0xFFFFu;
        // 0x8005 stands for x^15 + x^2 + 1; the x^16 term is the bit shifted out.
        if (topBit != dataBit) reg ^= 0x8005u;
    }
    registerValue_ = static_cast<std::uint16_t>(reg);
}

}  // namespace zenlith
