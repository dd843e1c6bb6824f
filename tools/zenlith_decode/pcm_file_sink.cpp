#include "tools/zenlith_decode/pcm_file_sink.h"

#include <algorithm>

namespace zenlith {

namespace {
void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
}  // namespace

PcmFileSink::PcmFileSink(std::FILE* file, Format format, unsigned channels, unsigned sampleRate)
    : file_(file), format_(format), channels_(channels == 1 ? 1 : 2), sampleRate_(sampleRate) {
    bytes_.resize(kMaxFrameSamples * 2 * channels_);
    // A stream that cannot be rewound keeps the "unknown length" header.
    if (format_ == Format::Wav) writeWavHeader(0xFFFFFFFFu - 36);
}

PcmFileSink::~PcmFileSink() { finish(); }

void PcmFileSink::writeWavHeader(std::uint32_t dataBytes) {
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                           'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                           0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                           'd', 'a', 't', 'a', 0, 0, 0, 0};
    put32(h + 4, 36 + dataBytes);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, channels_);
    put32(h + 24, sampleRate_);
    put32(h + 28, sampleRate_ * channels_ * 2);
    put16(h + 32, channels_ * 2);
    put16(h + 34, 16);
    put32(h + 40, dataBytes);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) ok_ = false;
}

void PcmFileSink::putSample(int channel, int sample) {
    const unsigned c = channel == 1 ? 1 : 0;
    if (count_[c] < kMaxFrameSamples) frame_[c][count_[c]++] = static_cast<std::int16_t>(sample);
}

void PcmFileSink::putSlot(int channel, const std::int16_t (&samples)[32]) {
    const unsigned c = channel == 1 ? 1 : 0;
    const unsigned n = std::min(32u, kMaxFrameSamples - count_[c]);
    std::copy(samples, samples + n, frame_[c] + count_[c]);
    count_[c] += n;
}

void PcmFileSink::endFrame() {
    const unsigned frames = channels_ == 1 ? count_[0] : std::max(count_[0], count_[1]);
    unsigned char* out = bytes_.data();
    for (unsigned i = 0; i < frames; ++i) {
        for (unsigned c = 0; c < channels_; ++c) {
            const std::int16_t v = i < count_[c] ? frame_[c][i] : 0;
            put16(out, static_cast<std::uint16_t>(v));
            out += 2;
        }
    }
    const std::size_t size = static_cast<std::size_t>(out - bytes_.data());
    if (std::fwrite(bytes_.data(), 1, size, file_) != size) ok_ = false;
    samplesWritten_ += frames;
    count_[0] = count_[1] = 0;
}

bool PcmFileSink::finish() {
    if (finished_) return ok_;
    finished_ = true;
    if (format_ == Format::Wav) {
        const std::uint64_t data = samplesWritten_ * channels_ * 2;
        if (data <= 0xFFFFFFFFu - 36 && std::fseek(file_, 0, SEEK_SET) == 0) {
            writeWavHeader(static_cast<std::uint32_t>(data));
            std::fseek(file_, 0, SEEK_END);
        }
    }
    if (std::fflush(file_) != 0) ok_ = false;
    return ok_;
}

}  // namespace zenlith
