#pragma once

#include <cstdint>

#include "mpegaudio/bit_reader.h"
#include "mpegaudio/frame_header.h"

namespace zenlith {

// Side information of one channel in one granule.
struct GranuleInfo {
    std::uint32_t part2_3_length = 0;
    std::uint32_t big_values = 0;
    std::uint32_t global_gain = 0;
    std::uint32_t scalefac_compress = 0;
    std::uint32_t window_switching_flag = 0;
    std::uint32_t block_type = 0;
    std::uint32_t mixed_block_flag = 0;
    std::uint32_t table_select[3] = {};
    std::uint32_t subblock_gain[3] = {};
    std::uint32_t region0_count = 0;
    std::uint32_t region1_count = 0;
    std::uint32_t preflag = 0;
    std::uint32_t scalefac_scale = 0;
    std::uint32_t count1table_select = 0;

    bool isShort() const { return window_switching_flag && block_type == 2; }
    bool isMixed() const { return isShort() && mixed_block_flag; }
};

// Side information of a Layer III frame.
struct SideInfo {
    std::uint32_t main_data_begin = 0;
    std::uint32_t private_bits = 0;
    std::uint32_t scfsi[2][4] = {};
    GranuleInfo granules[2][2];  // [granule][channel]

    // Reads the side information of the frame in the reader. False when it
    // is what no valid stream has: a granule that switches windows with block
    // type 0 or has more than 288 pairs of lines, granules with more bits
    // than main_data_begin and the frame's main data hold.
    bool read(BitReader& reader, const FrameHeader& header);

    // Size in bytes of the side information of such a frame.
    static unsigned size(const FrameHeader& header);
};

}  // namespace zenlith
