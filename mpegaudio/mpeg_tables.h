#pragma once

#include <cstdint>

// Constant tables of MPEG audio, generated at build time from the text tables
// in mpegaudio/tables by tables/generate_tables.py.
namespace zenlith::tables {

// kbit/s by [versionId][layer - 1][bitrateIndex]; free format and forbidden are 0.
extern const std::uint16_t kBitrates[2][3][16];

// Layer II bit allocation: per subband the allocation field width (nbal) and,
// per allocation value, the quantization class.
struct Layer2Class {
    std::uint32_t steps;   // quantization levels; 0 for "no samples"
    std::uint8_t bits;     // bits per code word (per group of three when grouped)
    std::uint8_t grouped;  // 1 when three samples share one code
};
struct Layer2AllocationTable {
    std::uint32_t sblimit;
    std::uint8_t nbal[32];
    Layer2Class classes[32][16];
};
// Tables 3-B.2a..d of ISO/IEC 11172-3, then the half-sample-rate table.
extern const Layer2AllocationTable kLayer2Allocation[5];

// Synthesis window D[0..511].
extern const double kSynthesisWindow[512];

// Layer III Huffman decoding. Each table is a lookup tree indexed by the next
// rootBits bits of the stream; an entry is either a leaf (bit 31 clear):
// code length in bits 16..23, value in bits 0..7 (x << 4 | y, or v w x y in
// bits 3..0 for the quadruple tables), or a link (bit 31 set): the width of
// the next index in bits 24..27 and the subtable offset in bits 0..23, both
// relative to the table's own start.
struct HuffmanTable {
    std::uint32_t offset;    // first entry in kHuffmanEntries; unused without codes
    std::uint8_t rootBits;   // 0 for the tables without codes (0, 4, 14)
    std::uint8_t linbits;
};
inline constexpr std::uint32_t kHuffmanLink = 0x80000000u;
extern const HuffmanTable kHuffmanTables[34];
extern const std::uint32_t kHuffmanEntries[];
extern const std::uint32_t kHuffmanEntryCount;

// Layer III scale-factor bands by rate index (22.05, 24, 16, 44.1, 48, 32,
// then 11.025, 12, 8 kHz).
extern const std::uint16_t kLongBands[9][23];
extern const std::uint16_t kShortBands[9][14];
extern const std::uint8_t kSlen[2][16];
extern const std::uint8_t kPretab[22];
// Half-sample-rate scale factors per slice: [case][block kind][slice].
extern const std::uint8_t kSliceCounts[6][3][4];

}  // namespace zenlith::tables
