#include "mpegaudio/layer3_decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "mpegaudio/mpeg_tables.h"

namespace zenlith {

namespace {
constexpr float kMidSide = 0.70710677f;
constexpr std::int32_t kNotIntensity = -1;
// The intensity position that marks a band as not intensity coded at the
// full sample rates.
constexpr std::int32_t kIllegalPosition = 7;
}  // namespace

Layer3Decoder::Layer3Decoder(BitReader& reader, const FrameHeader& header,
                             PolyphaseFilter& filter0, PolyphaseFilter* filter1,
                             ChannelSelection selection)
    : tables_(Layer3Tables::get()),
      reader_(reader),
      header_(header),
      filters_{&filter0, filter1},
      granuleCount_(header.versionId == 1 ? 2 : 1),
      firstChannel_(0),
      lastChannel_(selection == ChannelSelection::FirstOnly || !filter1 ? 0 : 1),
      rateIndex_(static_cast<std::int32_t>(header.sampleRateIndex % 3 +
                                           (header.mpeg25 ? 6 : 3 * header.versionId))),
      shortStart_(3u * tables::kShortBands[rateIndex_][3]) {}

bool Layer3Decoder::decodeFrame(PcmSink& sink) {
    const bool sideInfoValid = sideInfo_.read(reader_, header_);

    // The main data follows the side information, wherever its reading stopped.
    const std::uint32_t mainStart =
        (header_.noChecksum == 0 ? 16u : 0u) + 8u * SideInfo::size(header_);
    reservoir_.putBytes(reader_.bodyBytes() + mainStart / 8,
                        static_cast<std::uint32_t>(header_.mainDataLength));

    std::int32_t bytesRead = reservoir_.totalBits() / 8;
    if (reservoir_.totalBits() % 8 != 0) {
        reservoir_.getBits(8 - reservoir_.totalBits() % 8);
        ++bytesRead;
    }
    std::int32_t discard =
        frameStart_ - static_cast<std::int32_t>(sideInfo_.main_data_begin) - bytesRead;
    frameStart_ += header_.mainDataLength;
    if (discard >= static_cast<std::int32_t>(MainDataReservoir::kSize)) {
        // Only after frames that could not be decoded: data more than a ring
        // behind is gone anyway, and dropping whole rings keeps the counters
        // bounded over a file of any length.
        const std::int32_t rings = discard / static_cast<std::int32_t>(MainDataReservoir::kSize);
        frameStart_ -= rings * static_cast<std::int32_t>(MainDataReservoir::kSize);
        discard -= rings * static_cast<std::int32_t>(MainDataReservoir::kSize);
    }
    if (!sideInfoValid || discard < 0) return false;
    // Keep the counters bounded; the ring entry read next stays the same.
    while (bytesRead > static_cast<std::int32_t>(MainDataReservoir::kSize)) {
        frameStart_ -= MainDataReservoir::kSize;
        reservoir_.rewindBytes(MainDataReservoir::kSize);
        bytesRead -= MainDataReservoir::kSize;
    }
    reservoir_.skipBits(8 * discard);

    const unsigned channels = header_.mode == 3 ? 1 : 2;
    for (unsigned gr = 0; gr < granuleCount_; ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            part2Start_ = reservoir_.totalBits();
            if (header_.versionId == 1) {
                readScaleFactorsMpeg1(ch, gr);
            } else {
                readScaleFactorsLsf(ch);
            }
            lineGains(ch, gr);
            decodeHuffman(ch, gr);
        }
        processStereo(gr, channels);
        for (unsigned ch = firstChannel_; ch <= lastChannel_; ++ch) {
            reorder(ch, gr);
            hybridSynthesis(ch, gr);
        }
    }
    for (unsigned ch = firstChannel_; ch <= lastChannel_; ++ch) {
        filters_[ch]->synthesize(slots_[ch][0], 18 * granuleCount_, 1, 32, sink);
    }
    sink.endFrame();
    return true;
}

void Layer3Decoder::putSilence(PcmSink& sink) {
    // Long blocks of no lines: each bank gives the rest of its last transform.
    constexpr HybridFilterBank::Blocks kLong{0, 32, false};
    for (unsigned gr = 0; gr < granuleCount_; ++gr) {
        for (unsigned ch = firstChannel_; ch <= lastChannel_; ++ch) {
            std::fill(std::begin(hybridBuffer_), std::end(hybridBuffer_), 0.0f);
            hybridBanks_[ch].process(hybridBuffer_, kLong, slots_[ch] + 18 * gr);
        }
    }
    for (unsigned ch = firstChannel_; ch <= lastChannel_; ++ch) {
        filters_[ch]->synthesize(slots_[ch][0], 18 * granuleCount_, 1, 32, sink);
    }
    sink.endFrame();
}

void Layer3Decoder::readScaleFactorsMpeg1(unsigned channel, unsigned granule) {
    const GranuleInfo& g = sideInfo_.granules[granule][channel];
    ScaleFactors& sf = scaleFactors_[channel];
    const int slen1 = tables::kSlen[0][g.scalefac_compress & 15];
    const int slen2 = tables::kSlen[1][g.scalefac_compress & 15];
    MainDataReservoir& r = reservoir_;
    if (g.isShort()) {
        int band = 0;
        if (g.isMixed()) {
            for (int b = 0; b < 8; ++b) sf.scalefac_l[b] = static_cast<std::int32_t>(r.getBits(slen1));
            band = 3;
        }
        for (; band < 12; ++band) {
            const int length = band < 6 ? slen1 : slen2;
            for (auto& window : sf.scalefac_s) {
                window[band] = static_cast<std::int32_t>(r.getBits(length));
            }
        }
        for (auto& window : sf.scalefac_s) window[12] = 0;
        return;
    }
    static constexpr int kGroupStart[5] = {0, 6, 11, 16, 21};
    for (int group = 0; group < 4; ++group) {
        if (granule == 1 && sideInfo_.scfsi[channel][group]) continue;
        const int length = group < 2 ? slen1 : slen2;
        for (int b = kGroupStart[group]; b < kGroupStart[group + 1]; ++b) {
            sf.scalefac_l[b] = static_cast<std::int32_t>(r.getBits(length));
        }
    }
    sf.scalefac_l[21] = sf.scalefac_l[22] = 0;
}

void Layer3Decoder::readScaleFactorsLsf(unsigned channel) {
    GranuleInfo& g = sideInfo_.granules[0][channel];
    ScaleFactors& sf = scaleFactors_[channel];
    const unsigned sfc = g.scalefac_compress;
    const int blockKind = g.isShort() ? (g.mixed_block_flag ? 2 : 1) : 0;
    unsigned length[4] = {};
    int sliceCase;
    if (channel == 1 && header_.mode == 1 && (header_.modeExtension & 1)) {
        const unsigned i = sfc >> 1;
        if (i < 180) {
            length[0] = i / 36;
            length[1] = (i % 36) / 6;
            length[2] = (i % 36) % 6;
            sliceCase = 3;
        } else if (i < 244) {
            length[0] = (i - 180) / 16;
            length[1] = ((i - 180) % 16) / 4;
            length[2] = (i - 180) % 4;
            sliceCase = 4;
        } else {
            // 244..255; the last value, which no encoder writes, continues the range.
            length[0] = (i - 244) / 3;
            length[1] = (i - 244) % 3;
            sliceCase = 5;
        }
        g.preflag = 0;
    } else if (sfc < 400) {
        length[0] = (sfc >> 4) / 5;
        length[1] = (sfc >> 4) % 5;
        length[2] = (sfc & 15) >> 2;
        length[3] = sfc & 3;
        sliceCase = 0;
        g.preflag = 0;
    } else if (sfc < 500) {
        const unsigned t = (sfc - 400) >> 2;
        length[0] = t / 5;
        length[1] = t % 5;
        length[2] = (sfc - 400) & 3;
        sliceCase = 1;
        g.preflag = 0;
    } else {
        length[0] = (sfc - 500) / 3;
        length[1] = (sfc - 500) % 3;
        sliceCase = 2;
        g.preflag = 1;
    }

    // At these rates the largest value a slice can hold marks a band that is
    // not intensity coded: remember it with each value.
    std::int32_t values[45] = {};
    std::int32_t largest[45] = {};
    int count = 0;
    for (int slice = 0; slice < 4; ++slice) {
        const int n = tables::kSliceCounts[sliceCase][blockKind][slice];
        const auto bits = static_cast<std::int32_t>(length[slice]);
        for (int k = 0; k < n && count < 45; ++k) {
            largest[count] = (1 << bits) - 1;
            values[count++] = static_cast<std::int32_t>(reservoir_.getBits(bits));
        }
    }
    IntensityLimits& limits = lsfIntensityLimits_;
    int next = 0;
    if (blockKind == 0) {
        for (int b = 0; b < 21; ++b, ++next) {
            sf.scalefac_l[b] = values[next];
            limits.longBands[b] = largest[next];
        }
        sf.scalefac_l[21] = sf.scalefac_l[22] = 0;
        return;
    }
    int band = 0;
    if (blockKind == 2) {
        for (int b = 0; b < 6; ++b, ++next) {
            sf.scalefac_l[b] = values[next];
            limits.longBands[b] = largest[next];
        }
        band = 3;
    }
    for (; band < 12; ++band) {
        for (int w = 0; w < 3; ++w, ++next) {
            sf.scalefac_s[w][band] = values[next];
            limits.shortBands[w][band] = largest[next];
        }
    }
    for (auto& window : sf.scalefac_s) window[12] = 0;
}

void Layer3Decoder::lineGains(unsigned channel, unsigned granule) {
    const GranuleInfo& g = sideInfo_.granules[granule][channel];
    const ScaleFactors& sf = scaleFactors_[channel];
    const std::uint16_t* l = tables::kLongBands[rateIndex_];
    const std::uint16_t* s = tables::kShortBands[rateIndex_];
    const float globalGain =
        static_cast<float>(std::exp2((static_cast<double>(g.global_gain) - 210.0) / 4.0));
    const unsigned shift = g.scalefac_scale;
    float* gains = lineGains_;

    auto longBands = [&](unsigned endLine) {
        for (unsigned cb = 0; cb < 22 && l[cb] < endLine; ++cb) {
            const unsigned k =
                static_cast<unsigned>(sf.scalefac_l[cb] + static_cast<std::int32_t>(g.preflag * tables::kPretab[cb]))
                << shift;
            std::fill(gains + l[cb], gains + std::min<unsigned>(l[cb + 1], endLine),
                      globalGain * tables_.gain[k & 127]);
        }
    };
    if (!g.isShort()) {
        longBands(576);
        return;
    }
    unsigned firstShortBand = 0;
    if (g.isMixed()) {
        longBands(shortStart_);
        firstShortBand = 3;
    }
    for (unsigned cb = firstShortBand; cb < 13; ++cb) {
        const unsigned start = 3u * s[cb];
        const unsigned width = s[cb + 1] - s[cb];
        for (unsigned w = 0; w < 3; ++w) {
            const unsigned k =
                (static_cast<unsigned>(sf.scalefac_s[w][cb]) << shift) + 4 * g.subblock_gain[w];
            const unsigned from = start + w * width;
            std::fill(gains + from, gains + from + width, globalGain * tables_.gain[k & 127]);
        }
    }
}

namespace {

// A pair table's entries with the width of its root index (see HuffmanTable).
struct PairTable {
    const std::uint32_t* entries;
    unsigned rootBits;
    unsigned linbits;
};

// Decodes one code of a pair table from the next bits (at the top of the
// word): its entry's value, x << 4 | y, and in length the code's length.
inline std::uint32_t decodePair(PairTable t, std::uint64_t bits, unsigned& length) {
    unsigned width = t.rootBits;
    unsigned depth = 0;
    std::uint32_t entry = t.entries[bits >> (64 - width)];
    while (entry & tables::kHuffmanLink) {
        depth += width;
        width = (entry >> 24) & 15;
        entry = t.entries[(entry & 0xFFFFFFu) + ((bits << depth) >> (64 - width))];
    }
    length = depth + ((entry >> 16) & 0xFF);
    return entry & 0xFF;
}

// A line: the power of its magnitude times its gain, with the sign bit given
// at the top of sign. Signs are as good as random: taken without branches.
inline float signedLine(float power, float gain, std::uint32_t sign) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(power * gain) | (sign & 0x80000000u));
}

// The pairs of lines from..to - 1 of one region, requantized as they are
// decoded; returns the bit position after them. After the code come, for x
// and then y, the escape bits (a value of 15 in a table with linbits) and the
// sign bit of a value that is not 0: at most 19 + 2 * (13 + 1) bits, within
// the reservoir's look-ahead of 57.
template <bool Linbits>
std::int32_t decodePairs(const MainDataReservoir& reservoir, std::int32_t position, PairTable t,
                         const float* power, const float* gains, float* __restrict out,
                         unsigned from, unsigned to) {
    const unsigned linbits = t.linbits;
    for (unsigned i = from; i < to; i += 2) {
        const std::uint64_t bits = reservoir.peek64At(position);
        unsigned length;
        const std::uint32_t value = decodePair(t, bits, length);
        unsigned x = value >> 4;
        unsigned y = value & 15;
        std::uint64_t rest = bits << length;
        if constexpr (Linbits) {
            if (x == 15) {
                x += static_cast<unsigned>(rest >> (64 - linbits));
                rest <<= linbits;
                length += linbits;
            }
        }
        const unsigned signX = x != 0 ? 1u : 0u;
        out[i] = signedLine(power[x], gains[i], static_cast<std::uint32_t>(rest >> 32) & (0u - signX));
        rest <<= signX;
        if constexpr (Linbits) {
            if (y == 15) {
                y += static_cast<unsigned>(rest >> (64 - linbits));
                rest <<= linbits;
                length += linbits;
            }
        }
        const unsigned signY = y != 0 ? 1u : 0u;
        out[i + 1] = signedLine(power[y], gains[i + 1], static_cast<std::uint32_t>(rest >> 32) & (0u - signY));
        position += static_cast<std::int32_t>(length + signX + signY);
    }
    return position;
}

}  // namespace

void Layer3Decoder::decodeHuffman(unsigned channel, unsigned granule) {
    const GranuleInfo& g = sideInfo_.granules[granule][channel];
    const std::uint16_t* l = tables::kLongBands[rateIndex_];
    const std::int32_t part23End = part2Start_ + static_cast<std::int32_t>(g.part2_3_length);
    const float* power = tables_.power;
    const float* gains = lineGains_;
    float* out = spectrum_[channel];

    // Short and mixed blocks: region 1 starts with short band 3.
    unsigned region1 = shortStart_;
    unsigned region2 = 576;
    if (!g.isShort()) {
        region1 = l[std::min(g.region0_count + 1, 22u)];
        region2 = l[std::min(g.region0_count + g.region1_count + 2, 22u)];
    }
    // More than 288 pairs cannot be stored; such a granule keeps the first 576 lines.
    const unsigned bigEnd = std::min(2 * g.big_values, 576u);
    const unsigned regionEnds[3] = {std::min(region1, bigEnd), std::min(region2, bigEnd), bigEnd};
    std::int32_t position = reservoir_.totalBits();
    // Scale factors past the granule's bits, lines coded with tables 4 or 14
    // (which do not exist), codes past the granule's bits: not what an
    // encoder wrote but damage, and the granule is silent rather than noise.
    bool damaged = position > part23End;
    unsigned i = 0;
    for (unsigned region = 0; region < 3; ++region) {
        const unsigned end = std::max(i, regionEnds[region]);
        const unsigned table = g.table_select[region] & 31;
        if (end > i && (table == 4 || table == 14)) damaged = true;
        const tables::HuffmanTable& t = tables::kHuffmanTables[table];
        if (damaged) {
            break;
        } else if (t.rootBits == 0) {
            std::fill(out + i, out + end, 0.0f);  // a table without codes: silence, no bits
        } else {
            const PairTable pairs{tables::kHuffmanEntries + t.offset, t.rootBits, t.linbits};
            position = t.linbits
                           ? decodePairs<true>(reservoir_, position, pairs, power, gains, out, i, end)
                           : decodePairs<false>(reservoir_, position, pairs, power, gains, out, i, end);
        }
        i = end;
    }
    if (damaged || position > part23End) {
        i = 0;
        position = part23End;
    }

    // Quadruples of lines from -1, 0, 1 until the granule's bits are used up;
    // one that runs past them does not count. A code and its sign bits are
    // one lookup of the next bits.
    const Layer3Tables::QuadCode* quadCodes = tables_.quadCodes[g.count1table_select ? 1 : 0];
    while (position < part23End && i < 576) {
        const std::uint64_t bits = reservoir_.peek64At(position);
        const Layer3Tables::QuadCode code = quadCodes[bits >> (64 - Layer3Tables::kQuadBits)];
        position += code.length;
        if (position > part23End) break;
        const float* unit = tables_.quadValues[code.values];
        for (unsigned k = 0; k < 4; ++k) out[i + k] = unit[k] * gains[i + k];
        i += 4;
    }
    // The next granule's data starts where this one's bits end, whatever the
    // codes used.
    reservoir_.skipBits(part23End - reservoir_.totalBits());
    const unsigned count = std::min(i, 576u);
    nonZeroCount_[channel] = static_cast<std::int32_t>(count);
    std::fill(out + count, out + 576, 0.0f);
}

void Layer3Decoder::processStereo(unsigned granule, unsigned channels) {
    float* left = stereoSpectrum_[0];
    float* right = stereoSpectrum_[1];
    const float* m = spectrum_[0];
    const float* sp = spectrum_[1];
    if (channels == 1) {
        std::memcpy(left, m, sizeof stereoSpectrum_[0]);
        if (lastChannel_ == 1) {
            // A mono frame of a stereo output: its lines on both channels,
            // each through its own filter bank, which joins its own past.
            std::memcpy(right, m, sizeof stereoSpectrum_[1]);
            sideInfo_.granules[granule][1] = sideInfo_.granules[granule][0];
        }
        return;
    }
    const bool jointStereo = header_.mode == 1;
    const bool midSide = jointStereo && (header_.modeExtension & 2);
    const bool intensity = jointStereo && (header_.modeExtension & 1);
    if (!intensity) {
        if (midSide) {
            for (int i = 0; i < 576; ++i) {
                left[i] = (m[i] + sp[i]) * kMidSide;
                right[i] = (m[i] - sp[i]) * kMidSide;
            }
        } else {
            std::memcpy(left, m, sizeof stereoSpectrum_[0]);
            std::memcpy(right, sp, sizeof stereoSpectrum_[1]);
        }
        return;
    }

    const GranuleInfo& g = sideInfo_.granules[granule][0];
    const ScaleFactors& positions = scaleFactors_[1];
    const std::uint16_t* l = tables::kLongBands[rateIndex_];
    const std::uint16_t* s = tables::kShortBands[rateIndex_];
    const bool halfRate = header_.versionId == 0;
    std::int32_t position[576];
    std::fill(position, position + 576, kNotIntensity);

    auto highestNonZero = [&](unsigned from, unsigned to) {  // lines [from, to), -1 for none
        for (unsigned i = to; i-- > from;) {
            if (sp[i] != 0.0f) return static_cast<int>(i);
        }
        return -1;
    };
    auto longPosition = [&](unsigned band) {
        const std::int32_t p = positions.scalefac_l[band];
        const std::int32_t illegal = halfRate ? lsfIntensityLimits_.longBands[band] : kIllegalPosition;
        return p == illegal ? kNotIntensity : p;
    };
    auto shortPosition = [&](unsigned window, unsigned band) {
        const std::int32_t p = positions.scalefac_s[window][band];
        const std::int32_t illegal =
            halfRate ? lsfIntensityLimits_.shortBands[window][band] : kIllegalPosition;
        return p == illegal ? kNotIntensity : p;
    };
    auto setLongBands = [&](int highestLine, unsigned lastBand) {
        unsigned cb = 0;
        while (cb <= lastBand && static_cast<int>(l[cb]) <= highestLine) ++cb;
        const unsigned start = cb;
        for (; cb <= lastBand; ++cb) {
            std::fill(position + l[cb], position + l[cb + 1], longPosition(cb));
        }
        return start;
    };
    auto setShortBands = [&](unsigned lowestBand) {
        bool anyAboveLowest = false;
        for (unsigned w = 0; w < 3; ++w) {
            int highestBand = static_cast<int>(lowestBand) - 1;
            for (int b = 12; b >= static_cast<int>(lowestBand); --b) {
                const unsigned width = s[b + 1] - s[b];
                const unsigned from = 3u * s[b] + w * width;
                if (highestNonZero(from, from + width) >= 0) {
                    highestBand = b;
                    break;
                }
            }
            if (highestBand >= static_cast<int>(lowestBand)) anyAboveLowest = true;
            for (int b = highestBand + 1; b <= 11; ++b) {
                const unsigned width = s[b + 1] - s[b];
                const unsigned from = 3u * s[b] + w * width;
                std::fill(position + from, position + from + width, shortPosition(w, b));
            }
            // The top band takes band 11's position, or position 0 at the half
            // sample rates when the window's intensity range starts right there.
            const unsigned width11 = s[12] - s[11];
            const unsigned width12 = s[13] - s[12];
            const unsigned from12 = 3u * s[12] + w * width12;
            const std::int32_t top =
                halfRate && highestBand == 11 ? 0 : position[3u * s[11] + w * width11];
            std::fill(position + from12, position + from12 + width12, top);
        }
        return anyAboveLowest;
    };

    if (!g.isShort()) {
        const int nonZero1 = nonZeroCount_[1];
        const unsigned start =
            setLongBands(highestNonZero(0, static_cast<unsigned>(nonZero1)), 20);
        // The top band has no scale factor of its own and takes band 20's
        // position. At the half sample rates, when the intensity range starts
        // right at the top band, that band is intensity coded with position 0.
        const std::int32_t last = halfRate && start == 21 ? 0 : position[l[20]];
        std::fill(position + l[21], position + 576, last);
    } else if (!g.isMixed()) {
        setShortBands(0);
    } else if (!setShortBands(3)) {
        setLongBands(highestNonZero(0, 54), halfRate ? 5 : 7);
    }

    const unsigned scaleBit = sideInfo_.granules[granule][1].scalefac_compress & 1;
    for (int i = 0; i < 576; ++i) {
        const std::int32_t p = position[i];
        if (p == kNotIntensity) {
            if (midSide) {
                left[i] = (m[i] + sp[i]) * kMidSide;
                right[i] = (m[i] - sp[i]) * kMidSide;
            } else {
                left[i] = m[i];
                right[i] = sp[i];
            }
        } else if (!halfRate) {
            const unsigned q = static_cast<unsigned>(p) & 15;
            left[i] = m[i] * tables_.intensityLeft[q];
            right[i] = m[i] * tables_.intensityRight[q];
        } else {
            const unsigned q = static_cast<unsigned>(p) & 31;
            float k0 = 1.0f;
            float k1 = 1.0f;
            if (q & 1) {
                k0 = tables_.lsfIntensity[scaleBit][(q + 1) / 2];
            } else if (q != 0) {
                k1 = tables_.lsfIntensity[scaleBit][q / 2];
            }
            lsfIntensityFactors_[0][i] = k0;
            lsfIntensityFactors_[1][i] = k1;
            left[i] = m[i] * k0;
            right[i] = m[i] * k1;
        }
    }
}

void Layer3Decoder::reorder(unsigned channel, unsigned granule) {
    const GranuleInfo& g = sideInfo_.granules[granule][channel];
    const float* src = stereoSpectrum_[channel];
    float* dst = hybridBuffer_;
    if (!g.isShort()) {
        std::memcpy(dst, src, 576 * sizeof(float));
        return;
    }
    const std::uint16_t* s = tables::kShortBands[rateIndex_];
    unsigned band = 0;
    if (g.isMixed()) {
        std::memcpy(dst, src, shortStart_ * sizeof(float));
        band = 3;
    }
    for (; band < 13; ++band) {
        const unsigned start = 3u * s[band];
        const unsigned width = s[band + 1] - s[band];
        for (unsigned w = 0; w < 3; ++w) {
            for (unsigned j = 0; j < width; ++j) dst[start + 3 * j + w] = src[start + w * width + j];
        }
    }
}

void Layer3Decoder::hybridSynthesis(unsigned channel, unsigned granule) {
    const GranuleInfo& g = sideInfo_.granules[granule][channel];
    // The long part of a mixed block (subbands 0 and 1, 0 to 3 at 8 kHz) has
    // long blocks of type 0; alias reduction leaves out the short subbands.
    const unsigned firstShort = !g.isShort() ? 32u : g.isMixed() ? shortStart_ / 18 : 0u;
    const HybridFilterBank::Blocks blocks{g.block_type, firstShort,
                                          g.window_switching_flag && g.mixed_block_flag};
    hybridBanks_[channel].process(hybridBuffer_, blocks, slots_[channel] + 18 * granule);
}

}  // namespace zenlith
