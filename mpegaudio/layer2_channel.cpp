/*
 * Turns the Layer II bits of one channel in one subband into requantized samples. The allocation
 * picks a prepared quantizer from tables built once on first use. The selection then tells how
 * many scale factors follow, and each granule yields three samples, by lookup for grouped classes
 * and by arithmetic for the rest. readAllocation must come first, since the other reads depend on
 * the allocation and quantizer it sets.
 */
#include "mpegaudio/layer2_channel.h"

#include <cmath>

#include "mpegaudio/layer1_channel.h"

namespace zenlith {

namespace {

// Quantizers for every allocation of every table, and the grouping tables of
// the 3-, 5- and 9-level classes. The grouping tables have an entry for every
// code the field can hold; codes beyond L^3 - 1 (damaged data) give silence.
struct Layer2Tables {
    // Indexed by allocation table, subband and allocation value, the order readAllocation uses.
    Layer2Quantizer quantizers[5][32][16];
    float group3[32 * 3] = {};
    float group5[128 * 3] = {};
    float group9[1024 * 3] = {};

    Layer2Tables() {
        fillGroups(group3, 3);
        fillGroups(group5, 5);
        fillGroups(group9, 9);
        for (int t = 0; t < 5; ++t) {
            for (int sb = 0; sb < 32; ++sb) {
                for (int a = 0; a < 16; ++a) {
                    const tables::Layer2Class& cls = tables::kLayer2Allocation[t].classes[sb][a];
                    Layer2Quantizer& q = quantizers[t][sb][a];
                    q.codeBits = cls.bits;
                    if (cls.steps == 0) continue;
                    if (cls.grouped) {
                        // These point into this object's own arrays, so a copy would still refer
                        // to the original; the tables are therefore used through the one static
                        // instance.
                        q.groups = cls.steps == 3 ? group3 : cls.steps == 5 ? group5 : group9;
                        q.c = static_cast<float>(cls.steps == 3   ? 4.0 / 3.0
                                                 : cls.steps == 5 ? 8.0 / 5.0
                                                                  : 16.0 / 9.0);
                        q.d = 0.5f;
                    } else {
                        // With 4 bits, step and d are 1/8 and c is 16/15: code 0 gives (0 - 1 +
                        // 1/8) * 16/15 = -14/15, code 7 gives 0 and code 14 gives 14/15.
                        const double full = std::exp2(cls.bits);
                        q.step = static_cast<float>(std::exp2(1.0 - cls.bits));
                        q.c = static_cast<float>(full / (full - 1.0));
                        q.d = q.step;
                    }
                }
            }
        }
    }

    // The digits of g in base levels are the three samples, lowest digit first. For 3 levels, code
    // 5 has digits 2, 1, 0 and gives 2/3, 0, -2/3.
    static void fillGroups(float* table, int levels) {
        for (int g = 0; g < levels * levels * levels; ++g) {
            int rest = g;
            for (int i = 0; i < 3; ++i) {
                const int s = rest % levels;
                rest /= levels;
                table[3 * g + i] = static_cast<float>(2.0 * s - levels + 1) / levels;
            }
        }
    }
};

const Layer2Tables& layer2Tables() {
    static const Layer2Tables instance;
    return instance;
}

unsigned tableIndexFor(const FrameHeader& header) {
    // The half-rate version has one table whatever the subband count.
    if (header.versionId == 0) return 4;
    switch (header.subbandCount) {
        case 27: return 0;
        case 30: return 1;
        case 8: return 2;
        default: return 3;  // 12 subbands
    }
}

}  // namespace

const tables::Layer2AllocationTable& layer2AllocationFor(const FrameHeader& header) {
    return tables::kLayer2Allocation[tableIndexFor(header)];
}

void Layer2Channel::readAllocation(BitReader& reader, const tables::Layer2AllocationTable& table,
                                   unsigned subband) {
    allocation = reader.getBits(table.nbal[subband]);
    // The index comes from the table's address, so table must be an element of kLayer2Allocation,
    // as layer2AllocationFor returns, and not a copy.
    const auto index = static_cast<unsigned>(&table - tables::kLayer2Allocation);
    quantizer = &layer2Tables().quantizers[index][subband][allocation];
    selection = 0;
}

void Layer2Channel::readScales(BitReader& reader) {
    if (allocation == 0) return;
    const float* factors = scaleFactorTable();
    // The selection says which of the three parts share a factor: 0 reads 18 bits, 1 and 3 read
    // 12, 2 reads 6.
    switch (selection) {
        case 0:
            scale[0] = factors[reader.getBits(6)];
            scale[1] = factors[reader.getBits(6)];
            scale[2] = factors[reader.getBits(6)];
            break;
        case 1:
            scale[0] = scale[1] = factors[reader.getBits(6)];
            scale[2] = factors[reader.getBits(6)];
            break;
        case 2: scale[0] = scale[1] = scale[2] = factors[reader.getBits(6)]; break;
        default:
            scale[0] = factors[reader.getBits(6)];
            scale[1] = scale[2] = factors[reader.getBits(6)];
            break;
    }
}

void Layer2Channel::readSamples(BitReader& reader) {
    if (allocation == 0) return;
    const Layer2Quantizer& q = *quantizer;
    if (q.groups) {
        const float* values = q.groups + 3 * reader.getBits(q.codeBits);
        samples[0] = values[0];
        samples[1] = values[1];
        samples[2] = values[2];
    } else {
        // (code * step - 1 + D) * C, computed when read rather than when fed.
        // Three codes of up to ten bits come in one read.
        const unsigned bits = q.codeBits;
        std::uint32_t codes[3];
        // The first code sits in the highest bits: with 4 bits each, 0xE70 splits into 14, 7 and
        // 0.
        if (3 * bits <= 32) {
            const std::uint32_t all = reader.getBitsLong(3 * bits);
            const std::uint32_t mask = (1u << bits) - 1;
            codes[0] = all >> (2 * bits);
            codes[1] = (all >> bits) & mask;
            codes[2] = all & mask;
        } else {
            for (std::uint32_t& code : codes) code = reader.getBits(bits);
        }
        for (int i = 0; i < 3; ++i) {
            const float value = static_cast<float>(codes[i]) * q.step - 1.0f;
            samples[i] = (value + q.d) * q.c;
        }
    }
}

}  // namespace zenlith
