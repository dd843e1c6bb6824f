#pragma once

#include <cstdint>
#include <vector>

#include "mpegaudio/frame_header.h"

namespace zenlith::testing {

// Writes bit fields most significant first, as MPEG audio streams hold them.
class BitWriter {
public:
    void put(std::uint32_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (used_ == 0) bytes.push_back(0);
            if ((value >> i) & 1u) bytes.back() |= static_cast<unsigned char>(0x80u >> used_);
            used_ = (used_ + 1) & 7u;
        }
    }
    void padTo(std::size_t size) {
        used_ = 0;
        if (bytes.size() < size) bytes.resize(size, 0);
    }

    std::vector<unsigned char> bytes;

private:
    unsigned used_ = 0;
};

// The four header bytes of a frame.
struct HeaderFields {
    unsigned versionId = 1;    // 1 MPEG-1, 0 half sample rates
    unsigned layerBits = 1;    // 3 Layer I, 2 Layer II, 1 Layer III, 0 reserved
    unsigned protection = 1;   // 1: no checksum
    unsigned bitrateIndex = 9;
    unsigned rateIndex = 0;
    unsigned padding = 0;
    unsigned mode = 0;
    unsigned modeExtension = 0;
    unsigned emphasis = 0;
    bool mpeg25 = false;          // version bits 00, the quarter sample rates
    unsigned freeFormatLength = 0;  // bytes of an unpadded frame, for bit rate 0

    std::uint32_t word() const {
        BitWriter out;
        write(out);
        return (std::uint32_t{out.bytes[0]} << 24) | (std::uint32_t{out.bytes[1]} << 16) |
               (std::uint32_t{out.bytes[2]} << 8) | out.bytes[3];
    }
    // Frame length in bytes, header included.
    std::uint32_t length() const { return FrameHeader::frameLength(word(), freeFormatLength); }

    void write(BitWriter& out) const {
        out.put(0x7FF, 11);  // sync
        out.put(mpeg25 ? 0 : 1, 1);
        out.put(mpeg25 ? 0 : versionId, 1);
        out.put(layerBits, 2);
        out.put(protection, 1);
        out.put(bitrateIndex, 4);
        out.put(rateIndex, 2);
        out.put(padding, 1);
        out.put(0, 1);  // private
        out.put(mode, 2);
        out.put(modeExtension, 2);
        out.put(0, 1);  // copyright
        out.put(1, 1);  // original
        out.put(emphasis, 2);
    }
};

// A stream of frames with the given headers and zero bodies of their length,
// after prefix.
inline std::vector<unsigned char> framesOf(const std::vector<HeaderFields>& headers,
                                           std::vector<unsigned char> prefix = {}) {
    BitWriter out;
    out.bytes = std::move(prefix);
    for (const HeaderFields& h : headers) {
        const std::size_t start = out.bytes.size();
        h.write(out);
        out.padTo(start + h.length());
    }
    return out.bytes;
}

}  // namespace zenlith::testing
