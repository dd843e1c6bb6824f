/*
 * Unpacks the bit-packed side information of a Layer III frame and rejects values that cannot be
 * right. The frame header picks the layout: the version sets the field widths and the number of
 * granules, the mode the number of channels. Fields are read strictly in stream order, since each
 * read starts where the last one ended. The plausibility checks on sizes wait until all granules
 * are in, because the bit total needs every one of them.
 */
#include "mpegaudio/side_info.h"

namespace zenlith {

// The sizes are the sums of the widths that read() takes. MPEG-1 stereo: 9 + 3 + 8 bits, then four
// granule entries of 59 bits, makes 256 bits or 32 bytes.
unsigned SideInfo::size(const FrameHeader& header) {
    const bool mono = header.mode == 3;
    return header.versionId == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

bool SideInfo::read(BitReader& reader, const FrameHeader& header) {
    const bool mpeg1 = header.versionId == 1;
    const unsigned channels = header.mode == 3 ? 1 : 2;
    const unsigned granuleCount = mpeg1 ? 2 : 1;
    if (mpeg1) {
        main_data_begin = reader.getBits(9);
        private_bits = reader.getBits(channels == 1 ? 5 : 3);
        for (unsigned ch = 0; ch < channels; ++ch) {
            for (unsigned band = 0; band < 4; ++band) scfsi[ch][band] = reader.getBits(1);
        }
    } else {
        main_data_begin = reader.getBits(8);
        private_bits = reader.getBits(channels == 1 ? 1 : 2);
    }
    for (unsigned gr = 0; gr < granuleCount; ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            GranuleInfo& g = granules[gr][ch];
            g.part2_3_length = reader.getBits(12);
            g.big_values = reader.getBits(9);
            g.global_gain = reader.getBits(8);
            g.scalefac_compress = reader.getBits(mpeg1 ? 4 : 9);
            g.window_switching_flag = reader.getBits(1);
            // Both branches take 22 bits, so the fields after them sit at the same place either
            // way: 2 + 1 + 10 + 9 here, 15 + 4 + 3 in the other.
            if (g.window_switching_flag) {
                g.block_type = reader.getBits(2);
                g.mixed_block_flag = reader.getBits(1);
                g.table_select[0] = reader.getBits(5);
                g.table_select[1] = reader.getBits(5);
                g.table_select[2] = 0;
                for (std::uint32_t& gain : g.subblock_gain) gain = reader.getBits(3);
                // This return leaves the reader in the middle of the side information and the
                // later fields unread, so after false the contents are not to be used.
                if (g.block_type == 0) return false;
                // Short blocks have fixed regions; at the half sample rates their
                // region1_count is not used and keeps its old value.
                if (g.block_type == 2 && !g.mixed_block_flag) {
                    g.region0_count = 8;
                    if (mpeg1) g.region1_count = 12;
                } else {
                    g.region0_count = 7;
                    g.region1_count = 13;
                }
            } else {
                for (std::uint32_t& table : g.table_select) table = reader.getBits(5);
                g.region0_count = reader.getBits(4);
                g.region1_count = reader.getBits(3);
                // Cleared by hand because the stream carries no such fields here and the object
                // may still hold those of an earlier frame.
                g.block_type = 0;
                g.mixed_block_flag = 0;
                for (std::uint32_t& gain : g.subblock_gain) gain = 0;
            }
            if (mpeg1) g.preflag = reader.getBits(1);
            g.scalefac_scale = reader.getBits(1);
            g.count1table_select = reader.getBits(1);
        }
    }
    // What no encoder writes, and damage often does: more than 288 pairs of
    // lines in a granule, more bits than lie between where main_data_begin
    // points and the end of the frame.
    std::uint32_t bits = 0;
    for (unsigned gr = 0; gr < granuleCount; ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            if (granules[gr][ch].big_values > 288) return false;
            bits += granules[gr][ch].part2_3_length;
        }
    }
    const auto mainData = static_cast<std::uint32_t>(header.mainDataLength > 0 ? header.mainDataLength : 0);
    // With main_data_begin 100 and 300 bytes of main data, the granules may claim up to 3200 bits.
    return bits <= 8 * (main_data_begin + mainData);
}

}  // namespace zenlith
