/*
 * Turns the decoder's sample calls into a PCM stream. putSample() and putSlot() append to one
 * array per channel, and endFrame() merges these into the output buffer, which flush() empties
 * when another frame might not fit. A WAV header goes out first with a placeholder length, and
 * finish() writes it again once the length is known. A failed write clears ok_ for good, so the
 * result of finish() covers the whole output. Samples put after the last endFrame() are not
 * written.
 */
#include "tools/zenlith_decode/pcm_file_sink.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zenlith {

namespace {
void put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
// Low half first, so 44100 (0xAC44) is stored as 44 AC 00 00 on any host.
void put32(unsigned char* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
// A sample in the file's byte order, little-endian.
std::int16_t fileOrder(std::int16_t sample) {
    if constexpr (std::endian::native == std::endian::little) return sample;
    // Unsigned, so that the right shift brings in zeros for negative samples: -128 (0xFF80)
    // becomes 0x80FF.
    const auto v = static_cast<std::uint16_t>(sample);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 8) | (v << 8)));
}
// Sample frames of two channels; the arrays do not overlap, which lets the
// compiler turn the loop into vector shuffles.
void interleave(const std::int16_t* __restrict left, const std::int16_t* __restrict right,
                std::int16_t* __restrict out, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = fileOrder(left[i]);
        out[2 * i + 1] = fileOrder(right[i]);
    }
}
}  // namespace

PcmFileSink::PcmFileSink(std::FILE* file, Format format, unsigned channels, unsigned sampleRate)
    : file_(file), format_(format), channels_(channels == 1 ? 1 : 2), sampleRate_(sampleRate) {
    buffer_.resize(std::size_t{kBufferedFrames + 1} * kMaxFrameSamples * channels_);
    // A stream that cannot be rewound keeps the "unknown length" header.
    if (format_ == Format::Wav) writeWavHeader(0xFFFFFFFFu - 36);
}

PcmFileSink::~PcmFileSink() { finish(); }

void PcmFileSink::writeWavHeader(std::uint32_t dataBytes) {
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                           'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                           0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                           'd', 'a', 't', 'a', 0, 0, 0, 0};
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36. dataBytes may be at most
    // 0xFFFFFFFF - 36, or this sum wraps.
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

// Samples for a second channel of a mono sink, or beyond 1152 in a frame, are dropped. The value
// is narrowed without clamping, so it must already fit 16 bits.
void PcmFileSink::putSample(int channel, int sample) {
    const unsigned c = channel == 1 ? 1 : 0;
    if (c >= channels_ || count_[c] >= kMaxFrameSamples) return;
    frame_[c][count_[c]++] = static_cast<std::int16_t>(sample);
}

void PcmFileSink::putSlot(int channel, const std::int16_t (&samples)[32]) {
    const unsigned c = channel == 1 ? 1 : 0;
    if (c >= channels_) return;
    if (count_[c] + 32 <= kMaxFrameSamples) {
        std::memcpy(frame_[c] + count_[c], samples, sizeof samples);
        count_[c] += 32;
    } else {
        // Takes what still fits: with 1130 samples present, 22 of the 32 are kept.
        for (const std::int16_t sample : samples) putSample(channel, sample);
    }
}

void PcmFileSink::endFrame() {
    const unsigned frames = channels_ == 1 ? count_[0] : std::max(count_[0], count_[1]);
    // A channel that gave fewer samples than the other is filled with silence.
    for (unsigned c = 0; c < channels_; ++c) {
        std::fill(frame_[c] + count_[c], frame_[c] + frames, std::int16_t{0});
    }
    std::int16_t* out = buffer_.data() + frameStart_ * channels_;
    if (channels_ == 1) {
        for (unsigned i = 0; i < frames; ++i) out[i] = fileOrder(frame_[0][i]);
    } else {
        interleave(frame_[0], frame_[1], out, frames);
    }
    frameStart_ += frames;
    samplesWritten_ += frames;
    count_[0] = count_[1] = 0;
    // Keeps room for one longest frame at the next call. The buffer holds 65 * 1152 = 74880 sample
    // frames, so a run of longest frames is written after the 65th.
    if (frameStart_ + kMaxFrameSamples > buffer_.size() / channels_) flush();
}

void PcmFileSink::flush() {
    const std::size_t size = frameStart_ * channels_;
    if (size != 0 && std::fwrite(buffer_.data(), sizeof(std::int16_t), size, file_) != size) {
        ok_ = false;
    }
    // Reset even after a failed write, so that later frames cannot run past the buffer.
    frameStart_ = 0;
}

bool PcmFileSink::finish() {
    if (finished_) return ok_;
    finished_ = true;
    flush();
    if (format_ == Format::Wav) {
        const std::uint64_t data = samplesWritten_ * channels_ * 2;
        // Data too long for the 32-bit field, or a file that cannot seek, keeps the placeholder
        // and does not count as a failure.
        if (data <= 0xFFFFFFFFu - 36 && std::fseek(file_, 0, SEEK_SET) == 0) {
            writeWavHeader(static_cast<std::uint32_t>(data));
            std::fseek(file_, 0, SEEK_END);
        }
    }
    if (std::fflush(file_) != 0) ok_ = false;
    return ok_;
}

}  // namespace zenlith
