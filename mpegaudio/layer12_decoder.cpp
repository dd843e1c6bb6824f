#include "mpegaudio/layer12_decoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "mpegaudio/float_lanes.h"
#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {

using lanes::Float4;
using lanes::Int4;

// The vector at p, which need not be aligned.
template <typename V, typename T>
inline V load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Scale factors, the coding of every Layer I allocation and of every
// allocation of every Layer II table, and the digits of the grouped codes of
// 3, 5 and 9 levels. The digit tables have an entry for every code the field
// can hold; codes beyond L^3 - 1, which no encoder writes, give the digit L,
// which no code of L levels has.
struct Layer12Tables {
    float scaleFactors[64];  // 2^(1 - k/3), code 63 silent
    Layer12Decoder::Coding layer1[16];
    Layer12Decoder::Coding layer2[5][32][16];
    std::uint8_t digits3[32][3] = {};
    std::uint8_t digits5[128][3] = {};
    std::uint8_t digits9[1024][3] = {};

    Layer12Tables() {
        for (int k = 0; k < 63; ++k) scaleFactors[k] = static_cast<float>(std::exp2(1.0 - k / 3.0));
        scaleFactors[63] = 0.0f;
        for (unsigned a = 1; a <= 14; ++a) layer1[a] = {a + 1, (1u << (a + 1)) - 1, false};
        // Allocation 15 is forbidden: its 16-bit samples are read and give silence.
        layer1[15] = {16, 0, false};

        fillDigits(digits3, 3);
        fillDigits(digits5, 5);
        fillDigits(digits9, 9);
        for (int t = 0; t < 5; ++t) {
            for (int sb = 0; sb < 32; ++sb) {
                for (int a = 0; a < 16; ++a) {
                    const tables::Layer2Class& cls = tables::kLayer2Allocation[t].classes[sb][a];
                    if (cls.steps == 0) continue;
                    // A grouped code indexes its digit table: 5, 7 or 10 bits.
                    const std::uint32_t bits = !cls.grouped     ? cls.bits
                                               : cls.steps == 3 ? 5
                                               : cls.steps == 5 ? 7
                                                                : 10;
                    layer2[t][sb][a] = {bits, cls.steps, cls.grouped != 0};
                }
            }
        }
    }

    template <std::size_t Count>
    static void fillDigits(std::uint8_t (&table)[Count][3], unsigned levels) {
        for (unsigned g = 0; g < Count; ++g) {
            unsigned rest = g;
            for (unsigned i = 0; i < 3; ++i) {
                table[g][i] = static_cast<std::uint8_t>(g < levels * levels * levels ? rest % levels
                                                                                     : levels);
                rest /= levels;
            }
        }
    }

    // The digits of the codes of a grouped class, three by code.
    const std::uint8_t* digits(unsigned levels) const {
        return levels == 3 ? digits3[0] : levels == 5 ? digits5[0] : digits9[0];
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

// The sample bits of a frame, taken from the reader into a local array at
// once: the same bits as the reader's, zeros past the frame's end.
class SampleBits {
public:
    SampleBits(BitReader& reader, std::uint32_t bits) {
        // Room for as many bits as any frame's codes can ask for: twelve
        // granules of three 16-bit codes in 32 subbands of two channels.
        const std::uint32_t needed = std::min((bits + 31) / 32, kMaxWords);
        const std::uint32_t copied = std::min(needed, BitReader::kWordCount + 1);
        for (std::uint32_t i = 0; i < copied; ++i) words_[i] = reader.getBitsLong(32);
        std::fill(words_ + copied, words_ + needed + 2, 0u);
    }

    // At least 33 bits from bit position on, at the top of the word.
    std::uint64_t window(std::uint32_t position) const {
        const std::uint32_t index = position >> 5;
        return ((std::uint64_t{words_[index]} << 32) | words_[index + 1]) << (position & 31);
    }

private:
    static constexpr std::uint32_t kMaxWords = 12 * 3 * 16 * 32 * 2 / 32;
    std::uint32_t words_[kMaxWords + 2];
};

// How one subband and channel's codes of a granule are read, for a frame.
struct CodeRead {
    std::uint32_t at;            // of the first granule's first code in the codes
    std::uint32_t bits;          // of one code
    bool shared;                 // joint stereo above the bound: the codes serve both channels
    const std::uint8_t* digits;  // grouped: three digits by code, else null

    // The bits a granule's codes take.
    std::uint32_t granuleBits(bool layer1) const { return layer1 || digits ? bits : 3 * bits; }
};

// Reads the codes of the granules of a frame into codes[channel][slot][subband]:
// one code a granule in Layer I, three in Layer II.
template <bool Layer1>
void readCodes(const SampleBits& source, const CodeRead* reads, unsigned readCount,
               unsigned granules, std::int32_t (*codes)[36][32]) {
    constexpr unsigned kSamples = Layer1 ? 1 : 3;
    std::uint32_t position = 0;
    for (unsigned gr = 0; gr < granules; ++gr) {
        std::int32_t* granuleCodes = codes[0][kSamples * gr];
        for (unsigned r = 0; r < readCount; ++r) {
            const CodeRead& read = reads[r];
            const unsigned n = read.bits;
            std::uint64_t window = source.window(position);
            std::int32_t value[kSamples];
            if constexpr (Layer1) {
                value[0] = static_cast<std::int32_t>(window >> (64 - n));
                position += n;
            } else if (read.digits) {
                const std::uint8_t* digits = read.digits + 3 * (window >> (64 - n));
                for (unsigned i = 0; i < 3; ++i) value[i] = digits[i];
                position += n;
            } else {
                // Two codes of up to 16 bits come from one window, three of
                // up to 11.
                value[0] = static_cast<std::int32_t>(window >> (64 - n));
                value[1] = static_cast<std::int32_t>((window << n) >> (64 - n));
                position += 2 * n;
                window = 3 * n <= 33 ? window << (2 * n) : source.window(position);
                value[2] = static_cast<std::int32_t>(window >> (64 - n));
                position += n;
            }
            std::int32_t* out = granuleCodes + read.at;
            for (unsigned i = 0; i < kSamples; ++i) out[32 * i] = value[i];
            if (read.shared) {
                // The second channel's codes follow the first's.
                for (unsigned i = 0; i < kSamples; ++i) out[36 * 32 + 32 * i] = value[i];
            }
        }
    }
}

// The read of the codes of a subband and channel.
CodeRead codeRead(const Layer12Decoder::Coding& c, unsigned sb, unsigned ch, bool shared) {
    return {36 * 32 * ch + sb, c.codeBits, shared,
            c.grouped ? layer12Tables().digits(c.levels) : nullptr};
}

inline float requantized(std::int32_t code, std::int32_t levelOffset, float gain) {
    return static_cast<float>(2 * code + levelOffset) * gain;
}

// The scale factor over the levels of a coding, for requantized.
inline float gainOf(const Layer12Decoder::Coding& c, double scale) {
    return c.levels == 0 ? 0.0f : static_cast<float>(scale / c.levels);
}

}  // namespace

bool Layer12Decoder::readSamples(BitReader& reader, unsigned table, unsigned sb, unsigned a,
                                 float (&values)[3]) {
    const Coding& c = layer12Tables().layer2[table % 5][sb & 31][a & 15];
    const CodeRead read = codeRead(c, 0, 0, false);
    const SampleBits bits(reader, read.granuleBits(false));
    std::int32_t codes[2][36][32] = {};
    readCodes<false>(bits, &read, 1, 1, codes);
    const auto levelOffset = 1 - static_cast<std::int32_t>(c.levels);
    bool valid = true;
    for (unsigned s = 0; s < 3; ++s) {
        values[s] = requantized(codes[0][s][0], levelOffset, gainOf(c, 1.0));
        valid = valid && codes[0][s][0] < static_cast<std::int32_t>(c.levels);
    }
    return valid;
}

bool Layer12Decoder::decodeFrame(BitReader& reader, const FrameHeader& header, FrameCrc* checksum,
                                 PolyphaseFilter& first, PolyphaseFilter* second, PcmSink& sink) {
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

    // The reads of a granule's codes, in stream order: from the bound on, one
    // code serves both channels.
    CodeRead reads[64];
    unsigned readCount = 0;
    std::uint32_t granuleBits = 0;
    for (unsigned sb = 0; sb < count; ++sb) {
        const unsigned coded = sb < bound ? channels : 1;
        for (unsigned ch = 0; ch < coded; ++ch) {
            if (allocation_[ch][sb] == 0) continue;
            reads[readCount] = codeRead(*coding_[ch][sb], sb, ch, coded < channels);
            granuleBits += reads[readCount++].granuleBits(layer1);
        }
    }
    // Allocations whose samples would not fit in the frame are not an
    // encoder's: the frame is damaged, and its codes would be noise.
    const std::uint64_t frameBits = 8u * static_cast<std::uint64_t>(std::max(header.bodyLength, 0));
    if (reader.bitPosition() + 12u * std::uint64_t{granuleBits} > frameBits) return false;
    const SampleBits bits(reader, 12 * granuleBits);
    if (layer1) {
        readCodes<true>(bits, reads, readCount, 12, codes_);
    } else {
        readCodes<false>(bits, reads, readCount, 12, codes_);
    }
    const unsigned slots = layer1 ? 12 : 36;
    if (!requantize(count, channels, slots, layer1 ? 1 : 3)) return false;
    first.synthesize(samples_[0][0], slots, 1, 32, sink);
    // A mono frame of a stereo output is heard on both channels.
    if (second) second->synthesize(samples_[channels - 1][0], slots, 1, 32, sink);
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
            coding_[ch][sb] = &t.layer1[a];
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
            coding_[ch][sb] = &t.layer2[table][sb][a];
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
                case 2:
                    scale[0][sb] = scale[1][sb] = scale[2][sb] = factors[reader.getBits(6)];
                    break;
                default:
                    scale[0][sb] = factors[reader.getBits(6)];
                    scale[1][sb] = scale[2][sb] = factors[reader.getBits(6)];
                    break;
            }
        }
    }
}

bool Layer12Decoder::requantize(unsigned count, unsigned channels, unsigned slots, unsigned parts) {
    // Subbands that this frame does not code, and a second channel that the
    // stream does not have, get weight 0: silence.
    Int4 beyond = {};
    for (unsigned ch = 0; ch < 2; ++ch) {
        for (unsigned sb = 0; sb < 32; ++sb) {
            const bool coded = ch < channels && sb < count && allocation_[ch][sb] != 0;
            const auto levels = coded ? static_cast<std::int32_t>(coding_[ch][sb]->levels) : 0;
            levelOffsets_[ch][sb] = coded ? 1 - levels : 0;
            // The codes of a subband not coded are old ones, never beyond.
            lastCodes_[ch][sb] = coded ? levels - 1 : INT32_MAX;
            for (unsigned part = 0; part < parts; ++part) {
                gains_[ch][part][sb] =
                    coded ? gainOf(*coding_[ch][sb], scale_[ch][part][sb]) : 0.0f;
            }
        }
        // A slot's 32 subbands in eight vectors, each value as requantized
        // gives it, with what stays the same through the slots at hand; a part
        // is a third of the frame's slots: 12 of Layer II's 36.
        Int4 offsets[8];
        Int4 last[8];
        for (unsigned k = 0; k < 8; ++k) {
            offsets[k] = load<Int4>(levelOffsets_[ch] + 4 * k);
            last[k] = load<Int4>(lastCodes_[ch] + 4 * k);
        }
        for (unsigned part = 0; part * 12 < slots; ++part) {
            Float4 gains[8];
            for (unsigned k = 0; k < 8; ++k) gains[k] = load<Float4>(gains_[ch][part] + 4 * k);
            for (unsigned slot = 12 * part; slot < 12 * part + 12 && slot < slots; ++slot) {
                const std::int32_t* codes = codes_[ch][slot];
                float* out = samples_[ch][slot];
                for (unsigned k = 0; k < 8; ++k) {
                    const Int4 code = load<Int4>(codes + 4 * k);
                    const Float4 value =
                        __builtin_convertvector(code + code + offsets[k], Float4) * gains[k];
                    std::memcpy(out + 4 * k, &value, sizeof value);
                    beyond |= code > last[k];
                }
            }
        }
    }
    return (beyond[0] | beyond[1] | beyond[2] | beyond[3]) == 0;
}

}  // namespace zenlith
