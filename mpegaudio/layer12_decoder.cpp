#include "mpegaudio/layer12_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

// Scale factors, Layer I requantization by allocation, and the Layer II
// classes of every allocation of every table with the grouping tables of the
// 3-, 5- and 9-level classes. The grouping tables have an entry for every
// code the field can hold; codes beyond L^3 - 1 (damaged data) give silence.
struct Layer12Tables {
    float scaleFactors[64];  // 2^(1 - k/3), code 63 silent
    float factor[16];
    float offset[16];
    Layer12Decoder::Quantizer quantizers[5][32][16];
    float group3[32 * 3] = {};
    float group5[128 * 3] = {};
    float group9[1024 * 3] = {};

    Layer12Tables() {
        for (int k = 0; k < 63; ++k) scaleFactors[k] = static_cast<float>(std::exp2(1.0 - k / 3.0));
        scaleFactors[63] = 0.0f;
        factor[0] = offset[0] = 0.0f;
        for (int a = 1; a <= 14; ++a) {
            const double levels = std::exp2(a + 1) - 1.0;  // 2^nb - 1
            factor[a] = static_cast<float>(2.0 / levels);
            offset[a] = static_cast<float>(-(levels - 1.0) / levels);
        }
        // Allocation 15 is forbidden: its 16-bit samples are read and give silence.
        factor[15] = offset[15] = 0.0f;

        fillGroups(group3, 3);
        fillGroups(group5, 5);
        fillGroups(group9, 9);
        for (int t = 0; t < 5; ++t) {
            for (int sb = 0; sb < 32; ++sb) {
                for (int a = 0; a < 16; ++a) {
                    const tables::Layer2Class& cls = tables::kLayer2Allocation[t].classes[sb][a];
                    Layer12Decoder::Quantizer& q = quantizers[t][sb][a];
                    q.codeBits = cls.bits;
                    if (cls.steps == 0) continue;
                    if (cls.grouped) {
                        q.groups = cls.steps == 3 ? group3 : cls.steps == 5 ? group5 : group9;
                        q.c = static_cast<float>(cls.steps == 3   ? 4.0 / 3.0
                                                 : cls.steps == 5 ? 8.0 / 5.0
                                                                  : 16.0 / 9.0);
                        q.d = 0.5f;
                    } else {
                        const double full = std::exp2(cls.bits);
                        q.step = static_cast<float>(std::exp2(1.0 - cls.bits));
                        q.c = static_cast<float>(full / (full - 1.0));
                        q.d = q.step;
                    }
                }
            }
        }
    }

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

const Layer12Tables& layer12Tables() {
    static const Layer12Tables instance;
    return instance;
}

// The allocation table a Layer II frame uses, chosen by its sampling rate and
// bit rate per channel (which also gave its subband count).
unsigned allocationTableFor(const FrameHeader& header) {
    if (header.versionId == 0) return 4;
    switch (header.subbandCount) {
        case 27: return 0;
        case 30: return 1;
        case 8: return 2;
        default: return 3;  // 12 subbands
    }
}

inline std::uint32_t readChecked(BitReader& reader, unsigned bits, FrameCrc* checksum) {
    const std::uint32_t value = reader.getBits(bits);
    if (checksum) checksum->update(value, bits);
    return value;
}

}  // namespace

const Layer12Decoder::Quantizer& Layer12Decoder::quantizer(unsigned table, unsigned sb,
                                                           unsigned a) {
    return layer12Tables().quantizers[table % 5][sb & 31][a & 15];
}

void Layer12Decoder::readSamples(BitReader& reader, const Quantizer& q, float (&values)[3]) {
    if (q.groups) {
        const float* group = q.groups + 3 * reader.getBits(q.codeBits);
        values[0] = group[0];
        values[1] = group[1];
        values[2] = group[2];
        return;
    }
    // (code * step - 1 + D) * C. Three codes of up to ten bits come in one read.
    const unsigned bits = q.codeBits;
    std::uint32_t codes[3];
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
        values[i] = (value + q.d) * q.c;
    }
}

bool Layer12Decoder::decodeFrame(BitReader& reader, const FrameHeader& header,
                                 FrameCrc* checksum, PolyphaseFilter& first,
                                 PolyphaseFilter* second, PcmSink& sink) {
    const unsigned count = std::min(header.subbandCount, 32u);
    if (count == 0) return false;
    const unsigned channels = header.mode == 3 ? 1 : 2;
    // Joint stereo codes one sample for both channels from the bound on.
    const unsigned bound = header.mode == 1 ? std::min(header.intensityBound, count) : count;
    const bool layer1 = header.layer == 1;

    if (layer1) {
        readLayer1(reader, count, bound, channels, checksum);
    } else {
        readLayer2(reader, header, count, bound, channels, checksum);
    }
    if (checksum) {
        const std::uint16_t computed = checksum->value();
        checksum->reset();
        if (computed != header.storedChecksum) return false;
    }
    const float* factors = layer12Tables().scaleFactors;
    if (layer1) {
        for (unsigned sb = 0; sb < count; ++sb) {
            for (unsigned ch = 0; ch < channels; ++ch) {
                if (allocation_[ch][sb] != 0) scale_[ch][0][sb] = factors[reader.getBits(6)];
            }
        }
    } else {
        readScalesLayer2(reader, count, channels);
    }

    // Subbands that this frame does not code stay silent.
    std::memset(samples_, 0, sizeof samples_);
    const unsigned slots = layer1 ? 1 : 3;
    for (unsigned gr = 0; gr < 12; ++gr) {
        if (layer1) {
            granuleLayer1(reader, count, bound, channels);
        } else {
            granuleLayer2(reader, gr / 4, count, bound, channels);
        }
        first.synthesize(samples_[0][0], slots, 1, 32, sink);
        if (second) second->synthesize(samples_[1][0], slots, 1, 32, sink);
    }
    sink.endFrame();
    return true;
}

void Layer12Decoder::readLayer1(BitReader& reader, unsigned count, unsigned bound,
                                unsigned channels, FrameCrc* checksum) {
    const Layer12Tables& t = layer12Tables();
    for (unsigned sb = 0; sb < count; ++sb) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            const std::uint32_t a =
                sb < bound || ch == 0 ? readChecked(reader, 4, checksum) : allocation_[0][sb];
            allocation_[ch][sb] = a;
            sampleBits_[ch][sb] = a == 0 ? 0 : a + 1;
            factor_[ch][sb] = t.factor[a];
            offset_[ch][sb] = t.offset[a];
        }
    }
}

void Layer12Decoder::readLayer2(BitReader& reader, const FrameHeader& header, unsigned count,
                                unsigned bound, unsigned channels, FrameCrc* checksum) {
    const unsigned table = allocationTableFor(header);
    const std::uint8_t* nbal = tables::kLayer2Allocation[table].nbal;
    const Layer12Tables& t = layer12Tables();
    for (unsigned sb = 0; sb < count; ++sb) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            const std::uint32_t a = sb < bound || ch == 0 ? readChecked(reader, nbal[sb], checksum)
                                                          : allocation_[0][sb];
            allocation_[ch][sb] = a;
            quantizer_[ch][sb] = &t.quantizers[table][sb][a];
        }
    }
    for (unsigned sb = 0; sb < count; ++sb) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            scfsi_[ch][sb] = allocation_[ch][sb] != 0 ? readChecked(reader, 2, checksum) : 0;
        }
    }
}

void Layer12Decoder::readScalesLayer2(BitReader& reader, unsigned count, unsigned channels) {
    const float* factors = layer12Tables().scaleFactors;
    for (unsigned sb = 0; sb < count; ++sb) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            if (allocation_[ch][sb] == 0) continue;
            float (&scale)[3][32] = scale_[ch];
            // Which parts share a scale factor, by the selection information.
            switch (scfsi_[ch][sb]) {
                case 0:
                    scale[0][sb] = factors[reader.getBits(6)];
                    scale[1][sb] = factors[reader.getBits(6)];
                    scale[2][sb] = factors[reader.getBits(6)];
                    break;
                case 1:
                    scale[0][sb] = scale[1][sb] = factors[reader.getBits(6)];
                    scale[2][sb] = factors[reader.getBits(6)];
                    break;
                case 2: scale[0][sb] = scale[1][sb] = scale[2][sb] = factors[reader.getBits(6)]; break;
                default:
                    scale[0][sb] = factors[reader.getBits(6)];
                    scale[1][sb] = scale[2][sb] = factors[reader.getBits(6)];
                    break;
            }
        }
    }
}

void Layer12Decoder::granuleLayer1(BitReader& reader, unsigned count, unsigned bound,
                                   unsigned channels) {
    for (unsigned sb = 0; sb < count; ++sb) {
        if (sb < bound) {
            for (unsigned ch = 0; ch < channels; ++ch) {
                if (allocation_[ch][sb] == 0) continue;
                const auto code = static_cast<float>(reader.getBits(sampleBits_[ch][sb]));
                samples_[ch][0][sb] = (code * factor_[ch][sb] + offset_[ch][sb]) * scale_[ch][0][sb];
            }
        } else if (allocation_[0][sb] != 0) {
            const auto code = static_cast<float>(reader.getBits(sampleBits_[0][sb]));
            const float value = code * factor_[0][sb] + offset_[0][sb];
            samples_[0][0][sb] = value * scale_[0][0][sb];
            samples_[1][0][sb] = value * scale_[1][0][sb];
        }
    }
}

void Layer12Decoder::granuleLayer2(BitReader& reader, unsigned part, unsigned count,
                                   unsigned bound, unsigned channels) {
    float values[3];
    for (unsigned sb = 0; sb < count; ++sb) {
        if (sb < bound) {
            for (unsigned ch = 0; ch < channels; ++ch) {
                if (allocation_[ch][sb] == 0) continue;
                readSamples(reader, *quantizer_[ch][sb], values);
                const float scale = scale_[ch][part][sb];
                for (unsigned s = 0; s < 3; ++s) samples_[ch][s][sb] = values[s] * scale;
            }
        } else if (allocation_[0][sb] != 0) {
            readSamples(reader, *quantizer_[0][sb], values);
            const float scale0 = scale_[0][part][sb];
            const float scale1 = scale_[1][part][sb];
            for (unsigned s = 0; s < 3; ++s) {
                samples_[0][s][sb] = values[s] * scale0;
                samples_[1][s][sb] = values[s] * scale1;
            }
        }
    }
}

}  // namespace zenlith
