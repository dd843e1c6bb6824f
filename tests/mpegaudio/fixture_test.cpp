// Music files as taggers and encoders write them, and as they get damaged:
// made by tests/mpegaudio/fixtures/make_fixtures.py with lame and twolame.
// Each decodes to what its clean stream gives: the same samples (within 1),
// never louder, and the encoder's input length where a LAME tag names its
// delay and padding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "tests/mpegaudio/memory_pcm_sink.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

std::string fixture(const std::string& name) { return std::string(ZENLITH_FIXTURE_DIR) + "/" + name; }

struct Pcm {
    StreamError error = StreamError::None;
    std::vector<std::int16_t> samples;  // interleaved
    unsigned channels = 0;
    unsigned rate = 0;
    VbrTag tag;
    DecodeSummary summary;
};

Pcm decode(const std::string& name, bool gapless = true) {
    Pcm pcm;
    FileDecoder decoder;
    decoder.setGapless(gapless);
    pcm.error = decoder.open(fixture(name).c_str());
    if (pcm.error != StreamError::None) return pcm;
    testing::MemoryPcmSink sink;
    pcm.channels = decoder.channelCount();
    pcm.rate = decoder.firstFrame().sampleRate();
    pcm.tag = decoder.vbrTag();
    pcm.summary = decoder.decodeInto(sink);
    pcm.samples = sink.interleaved(pcm.channels);
    return pcm;
}

// The 16-bit samples of a WAV file as Python's wave module writes it.
Pcm readWav(const std::string& name) {
    const std::vector<unsigned char> bytes = testing::readFileBytes(fixture(name));
    Pcm pcm;
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
        return v;
    };
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::uint32_t size = le(at + 4, 4);
        if (id == "fmt ") {
            pcm.channels = le(at + 10, 2);
            pcm.rate = le(at + 12, 4);
        } else if (id == "data") {
            for (std::size_t i = 0; i + 1 < size && at + 9 + i < bytes.size(); i += 2) {
                pcm.samples.push_back(static_cast<std::int16_t>(le(at + 8 + i, 2)));
            }
        }
        at += 8 + size + (size & 1);
    }
    return pcm;
}

int peak(const std::vector<std::int16_t>& samples) {
    int largest = 0;
    for (const std::int16_t s : samples) largest = std::max(largest, std::abs(int{s}));
    return largest;
}

// The first and last index where a and b differ by more than 1, over their
// common length; (size, 0) when they never do.
std::pair<std::size_t, std::size_t> differences(const std::vector<std::int16_t>& a, std::size_t aFrom,
                                                const std::vector<std::int16_t>& b, std::size_t bFrom,
                                                std::size_t count) {
    std::pair<std::size_t, std::size_t> span{count, 0};
    for (std::size_t i = 0; i < count; ++i) {
        if (std::abs(a[aFrom + i] - b[bFrom + i]) > 1) {
            span.first = std::min(span.first, i);
            span.second = i;
        }
    }
    return span;
}

double snrDb(const std::vector<std::int16_t>& input, const std::vector<std::int16_t>& output) {
    double signal = 0.0;
    double error = 0.0;
    const std::size_t n = std::min(input.size(), output.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double wanted = input[i];
        const double difference = wanted - output[i];
        signal += wanted * wanted;
        error += difference * difference;
    }
    return 10.0 * std::log10(signal / std::max(error, 1.0));
}

enum class Expect {
    SameAsReference,  // the reference's samples, within 1
    DamagedOnce,      // the reference's length and samples but for one stretch of a few frames
    TailOfReference,  // begins inside the reference (decoded whole): its end, after the first frame
    ReferenceTwice,   // two copies joined: the reference twice, but for a stretch at the join
    EncoderInput,     // exactly the input the encoder was given (a WAV), and at least minSnr dB like it
    MonoThenStereo,   // the mono file head on both channels, then the reference but for a frame at the join
    Concealed,        // the reference but for one stretch of at most maxFrames, no louder than what it replaces
    SamePcm,          // the samples of a raw PCM file (a compliance reference), within 1
    NoAudio,
};

struct FixtureCase {
    const char* file;
    const char* reference;
    Expect expect;
    double minSnr = 0.0;
    const char* head = nullptr;  // MonoThenStereo: the mono file that comes first
    unsigned maxFrames = 0;      // Concealed: frames that may differ, and the length may differ by
    // What ffmpeg decodes of the file (raw PCM), when it decodes it right:
    // the same length, and no sample off by more than 1.
    const char* ffmpeg = nullptr;
};

// Raw 16-bit little-endian PCM, channels interleaved.
std::vector<std::int16_t> readPcm(const std::string& name) {
    const std::vector<unsigned char> bytes = testing::readFileBytes(fixture(name));
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

// The same length as a raw PCM file's, and no sample off by more than 1.
void expectSamePcm(const std::vector<std::int16_t>& got, const std::string& name) {
    const std::vector<std::int16_t> other = readPcm(name);
    ASSERT_EQ(got.size(), other.size()) << "not as long as " << name;
    int largest = 0;
    for (std::size_t i = 0; i < other.size(); ++i) largest = std::max(largest, std::abs(got[i] - other[i]));
    std::printf("%-28s largest difference from %s: %d\n", "", name.c_str(), largest);
    EXPECT_LE(largest, 1) << "off by more than 1 from " << name;
}

void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.file; }

// Where damage took bytes of frames: each stretch of the output that differs
// from the clean stream's is at most maxFrames long and no louder than the
// clean stream there, silence or the music fading, never noise. With equal lengths
// each run of differences is a stretch; else the one between the common
// start and the common end.
void expectConcealed(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& clean,
                     std::size_t frame, unsigned maxFrames) {
    struct Stretch {
        std::size_t from, to, cleanTo;
    };
    std::vector<Stretch> stretches;
    const auto differs = [&](std::size_t i, std::size_t j) { return std::abs(got[i] - clean[j]) > 1; };
    if (got.size() == clean.size()) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (!differs(i, i)) continue;
            if (!stretches.empty() && i < stretches.back().to + frame) {
                stretches.back().to = stretches.back().cleanTo = i + 1;
            } else {
                stretches.push_back({i, i + 1, i + 1});
            }
        }
    } else {
        const std::size_t common = std::min(got.size(), clean.size());
        std::size_t from = 0;
        while (from < common && !differs(from, from)) ++from;
        std::size_t tail = 0;
        while (tail < common - from && !differs(got.size() - 1 - tail, clean.size() - 1 - tail)) ++tail;
        stretches.push_back({from, got.size() - tail, std::max(clean.size() - tail, from)});
    }
    ASSERT_FALSE(stretches.empty()) << "the damage left no trace";
    const auto energy = [](const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
        return sum;
    };
    const auto localPeak = [](const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
        int largest = 0;
        for (std::size_t i = from; i < std::min(to, s.size()); ++i) largest = std::max(largest, std::abs(int{s[i]}));
        return largest;
    };
    for (const Stretch& d : stretches) {
        const double damaged = energy(got, d.from, d.to);
        const double there = energy(clean, d.from, d.cleanTo);
        std::printf("%-28s %.1f frames differ at frame %zu, energy %.2f of the clean stream's\n", "",
                    static_cast<double>(d.to - d.from) / static_cast<double>(frame), d.from / frame,
                    damaged / std::max(there, 1.0));
        EXPECT_LE(d.to - d.from, maxFrames * frame);
        EXPECT_LE(damaged, there) << "noise where the damage was";
        // The sound fading out into the silence, or in from it, may rise a
        // little above the sum it is a part of in the clean stream.
        EXPECT_LE(localPeak(got, d.from, d.to),
                  1.1 * localPeak(clean, d.from > 2 * frame ? d.from - 2 * frame : 0, d.cleanTo + 2 * frame))
            << "louder than the music around the damage";
    }
    const long lengthDifference = static_cast<long>(got.size()) - static_cast<long>(clean.size());
    EXPECT_LE(std::labs(lengthDifference), static_cast<long>(maxFrames * frame));
}

class Fixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(Fixture, DecodesLikeItsCleanStream) {
    const FixtureCase& c = GetParam();
    // A stretch lost from the middle is compared untrimmed: the trim at the
    // end goes by the length the tag gives.
    const bool gapless = c.expect != Expect::Concealed;
    const Pcm got = decode(c.file, gapless);
    if (c.expect == Expect::NoAudio) {
        EXPECT_EQ(got.error, StreamError::NoAudio);
        std::printf("%-28s no audio\n", c.file);
        return;
    }
    ASSERT_EQ(got.error, StreamError::None);
    if (c.expect == Expect::SamePcm) {
        std::printf("%-28s %u Hz, %u channels\n", c.file, got.rate, got.channels);
        expectSamePcm(got.samples, c.reference);
        return;
    }
    const bool fromInput = c.expect == Expect::EncoderInput;
    const Pcm reference = fromInput ? readWav(c.reference)
                                    : decode(c.reference, gapless && c.expect != Expect::TailOfReference);
    ASSERT_EQ(reference.error, StreamError::None);
    ASSERT_EQ(got.channels, reference.channels);
    ASSERT_EQ(got.rate, reference.rate);
    const std::size_t frame = std::size_t{1152} * got.channels;
    const Pcm head = c.head != nullptr ? decode(c.head) : Pcm{};
    const std::size_t expectedLength =
        c.expect == Expect::ReferenceTwice   ? 2 * reference.samples.size()
        : c.expect == Expect::MonoThenStereo ? 2 * head.samples.size() + reference.samples.size()
                                             : reference.samples.size();
    std::printf("%-28s %8zu of %8zu samples, peak %5d (clean %5d)\n", c.file,
                got.samples.size() / got.channels, expectedLength / got.channels, peak(got.samples),
                peak(reference.samples));

    switch (c.expect) {
        case Expect::SameAsReference: {
            ASSERT_EQ(got.samples.size(), reference.samples.size());
            const auto span = differences(got.samples, 0, reference.samples, 0, got.samples.size());
            EXPECT_EQ(span.first, got.samples.size()) << "first sample off by more than 1";
            break;
        }
        case Expect::DamagedOnce: {
            ASSERT_EQ(got.samples.size(), reference.samples.size());
            const auto span = differences(got.samples, 0, reference.samples, 0, got.samples.size());
            ASSERT_LT(span.first, got.samples.size()) << "the damage left no trace";
            EXPECT_LE(span.second - span.first, 4 * frame);
            break;
        }
        case Expect::TailOfReference: {
            ASSERT_LE(got.samples.size(), reference.samples.size());
            ASSERT_GT(got.samples.size(), frame);
            const std::size_t offset = reference.samples.size() - got.samples.size();
            const auto span = differences(got.samples, frame, reference.samples, offset + frame,
                                          got.samples.size() - frame);
            EXPECT_EQ(span.first, got.samples.size() - frame);
            break;
        }
        case Expect::ReferenceTwice: {
            ASSERT_EQ(got.samples.size(), expectedLength);
            const std::size_t half = reference.samples.size();
            const auto first = differences(got.samples, 0, reference.samples, 0, half);
            EXPECT_EQ(first.first, half);
            const auto second = differences(got.samples, half, reference.samples, 0, half);
            EXPECT_LE(second.second, 2 * frame) << "off beyond the join";
            break;
        }
        case Expect::EncoderInput: {
            ASSERT_EQ(got.samples.size(), reference.samples.size());
            const double snr = snrDb(reference.samples, got.samples);
            std::printf("%-28s %.1f dB like the encoder's input\n", "", snr);
            EXPECT_GE(snr, c.minSnr);
            // The samples are the untrimmed ones, shifted by what was taken off.
            ASSERT_TRUE(got.tag.hasEncoderDelay);
            const Pcm untrimmed = decode(c.file, false);
            const std::size_t skip = (got.tag.encoderDelay + GaplessTrim::kDecoderDelay) * got.channels;
            ASSERT_GE(untrimmed.samples.size(), skip + got.samples.size());
            EXPECT_TRUE(std::equal(got.samples.begin(), got.samples.end(), untrimmed.samples.begin() +
                                                                                 static_cast<std::ptrdiff_t>(skip)));
            break;
        }
        case Expect::MonoThenStereo: {
            ASSERT_EQ(head.channels, 1u);
            ASSERT_EQ(got.samples.size(), expectedLength);
            const std::size_t headFrames = head.samples.size();
            std::vector<std::int16_t> left;
            std::vector<std::int16_t> right;
            for (std::size_t i = 0; i < headFrames; ++i) {
                left.push_back(got.samples[2 * i]);
                right.push_back(got.samples[2 * i + 1]);
            }
            EXPECT_EQ(differences(left, 0, head.samples, 0, headFrames).first, headFrames);
            EXPECT_EQ(left, right) << "the mono frames differ between the channels";
            const std::size_t joined = 2 * headFrames;
            const auto tail = differences(got.samples, joined, reference.samples, 0,
                                          reference.samples.size());
            // The filters carry the mono sound into the first stereo frame.
            EXPECT_LE(tail.second, frame) << "off beyond the join";
            break;
        }
        case Expect::Concealed: expectConcealed(got.samples, reference.samples, frame, c.maxFrames); break;
        case Expect::SamePcm:
        case Expect::NoAudio: break;
    }
    if (c.ffmpeg != nullptr) expectSamePcm(got.samples, c.ffmpeg);
    // A lossy coding of the input may overshoot its peaks; a decoded stream is
    // the clean one of the same coding. (Concealment has its own, local,
    // bound: the sound fading out and in may rise a little.)
    if (!fromInput && c.expect != Expect::Concealed) {
        EXPECT_LE(peak(got.samples), std::max(peak(reference.samples), 1)) << "louder than the clean stream";
    }
}

const FixtureCase kFixtures[] = {
    // Tags before the audio.
    {"id3v23-picture.mp3", "cbr.mp3", Expect::SameAsReference},
    {"id3v24-jpeg-comment.mp3", "cbr.mp3", Expect::SameAsReference},
    {"id3v24-png-footer.mp3", "cbr.mp3", Expect::SameAsReference},
    {"id3v22-picture.mp3", "cbr.mp3", Expect::SameAsReference},
    {"two-tags.mp3", "cbr.mp3", Expect::SameAsReference},
    {"tag-longer-than-file.mp3", "cbr.mp3", Expect::SameAsReference},
    // Tags after it.
    {"ape-cover-id3v1.mp3", "cbr.mp3", Expect::SameAsReference},
    {"appended-id3v24.mp3", "cbr.mp3", Expect::SameAsReference},
    {"lyrics3-id3v1.mp3", "cbr.mp3", Expect::SameAsReference},
    {"tags-everywhere.mp3", "cbr.mp3", Expect::SameAsReference},
    {"only-tags.mp3", "", Expect::NoAudio},
    // Damage.
    // Bytes between frames: what stood there is not known. The frame before
    // them (they may have begun inside it) and a frame that would take main
    // data from before them are silent.
    {"false-headers.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 4},
    {"junk-between-frames.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 4},
    {"frame-cut-short.mp3", "cbr.mp3", Expect::DamagedOnce},
    {"zeroed-region.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 6},
    {"missing-region.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 8},
    {"junk-inside-a-frame.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 5},
    {"junk-for-a-frame.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 5},
    {"junk-over-side-info.mp3", "cbr.mp3", Expect::Concealed, 0.0, nullptr, 5},
    // Layer I and II frames damaged inside, their headers intact: what no
    // encoder writes (samples of more bits than the frame has, codes of no
    // level) makes them silent, faded out and in, never noise.
    {"l1-junk-body.mp1", "l1-fl8.mp1", Expect::Concealed, 0.0, nullptr, 1},
    {"l1-junk-samples.mp1", "l1-fl8.mp1", Expect::Concealed, 0.0, nullptr, 1},
    {"l1-flipped.mp1", "l1-fl8.mp1", Expect::Concealed, 0.0, nullptr, 1},
    {"l1-crc-junk-samples.mp1", "l1-fl1.mp1", Expect::Concealed, 0.0, nullptr, 1},
    {"l2-junk-body.mp2", "l2-48k.mp2", Expect::Concealed, 0.0, nullptr, 2},
    {"l2-junk-samples.mp2", "l2-48k.mp2", Expect::Concealed, 0.0, nullptr, 2},
    {"starts-inside-a-frame.mp3", "cbr.mp3", Expect::TailOfReference},
    {"joined-other-rate.mp3", "cbr.mp3", Expect::SameAsReference},
    {"joined-same-kind.mp3", "plain.mp3", Expect::ReferenceTwice},
    {"mono-then-stereo.mp3", "plain.mp3", Expect::MonoThenStereo, 0.0, "voice44.mp3"},
    {"mono-then-stereo.mp2", "l2-48k.mp2", Expect::MonoThenStereo, 0.0, "voice48.mp2"},
    // Gapless: the LAME tag's delay and padding.
    {"cbr.mp3", "music44.wav", Expect::EncoderInput, 20.0},
    {"vbr.mp3", "music44.wav", Expect::EncoderInput, 20.0},
    // MPEG-2.5 as accurate as MPEG-2.
    {"speech8000.mp3", "speech8000.wav", Expect::EncoderInput, 20.0},
    {"speech11025.mp3", "speech11025.wav", Expect::EncoderInput, 20.0},
    {"speech12000.mp3", "speech12000.wav", Expect::EncoderInput, 20.0},
    {"speech16000.mp3", "speech16000.wav", Expect::EncoderInput, 20.0},
    {"speech22050.mp3", "speech22050.wav", Expect::EncoderInput, 20.0},
    {"speech24000.mp3", "speech24000.wav", Expect::EncoderInput, 20.0},
    // Drums (short blocks) at the MPEG-2.5 rates, and frames with checksums:
    // like ffmpeg, and like the encoder's input.
    {.file = "beat8000-mono-cbr.mp3", .reference = "beat8000-mono-cbr.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat8000-mono-cbr.ffmpeg.pcm"},
    {.file = "beat8000-stereo-cbr.mp3", .reference = "beat8000-stereo-cbr.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat8000-stereo-cbr.ffmpeg.pcm"},
    {.file = "beat8000-mono-vbr.mp3", .reference = "beat8000-mono-vbr.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat8000-mono-vbr.ffmpeg.pcm"},
    {.file = "beat8000-stereo-vbr.mp3", .reference = "beat8000-stereo-vbr.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat8000-stereo-vbr.ffmpeg.pcm"},
    {.file = "beat8000-stereo-crc.mp3", .reference = "beat8000-stereo-crc.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat8000-stereo-crc.ffmpeg.pcm"},
    {.file = "beat11025-stereo-vbr.mp3", .reference = "beat11025-stereo-vbr.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat11025-stereo-vbr.ffmpeg.pcm"},
    {.file = "beat12000-mono-cbr.mp3", .reference = "beat12000-mono-cbr.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat12000-mono-cbr.ffmpeg.pcm"},
    {.file = "beat44100-stereo-crc.mp3", .reference = "beat44100-stereo-crc.wav", .expect = Expect::EncoderInput,
     .minSnr = 12.0, .ffmpeg = "beat44100-stereo-crc.ffmpeg.pcm"},
    {.file = "beat44100-stereo-crc-vbr.mp3", .reference = "beat44100-stereo-crc-vbr.wav",
     .expect = Expect::EncoderInput, .minSnr = 12.0, .ffmpeg = "beat44100-stereo-crc-vbr.ffmpeg.pcm"},
    // Layer I at the half and quarter rates and in free format: a compliance
    // stream's frames under other headers. Layer II at the half rates by
    // twolame, and as MPEG-2.5.
    {"l1-16k.mp1", "l1-fl1.pcm", Expect::SamePcm},
    {"l1-8k.mp1", "l1-fl1.pcm", Expect::SamePcm},
    {"l1-free.mp1", "l1-fl1.pcm", Expect::SamePcm},
    {"l1-free-padded.mp1", "l1-fl8.pcm", Expect::SamePcm},
    {"l2-22050.mp2", "l2-22050.ffmpeg.pcm", Expect::SamePcm},
    {"l2-24000.mp2", "l2-24000.ffmpeg.pcm", Expect::SamePcm},
    {"l2-16000.mp2", "l2-16000.ffmpeg.pcm", Expect::SamePcm},
    {"l2-11025.mp2", "l2-11025.ffmpeg.pcm", Expect::SamePcm},
    {"l2-12000.mp2", "l2-12000.ffmpeg.pcm", Expect::SamePcm},
    {"l2-8000.mp2", "l2-8000.ffmpeg.pcm", Expect::SamePcm},
    // Free format.
    {"freeformat.mp3", "music48.wav", Expect::EncoderInput, 20.0},
    {"free-l3-48k.mp3", "l3-48k.mp3", Expect::SameAsReference},
    {"free-l2-48k.mp2", "l2-48k.mp2", Expect::SameAsReference},
};

TEST(JoinedFiles, EachPartDecodesAsTheFileItWas) {
    // Streams of other sampling rates joined into one file: each part is a
    // stream of its own, opened where the last one ended, with its format,
    // its tag and its gapless trim.
    const struct {
        const char* file;
        std::vector<const char*> parts;
    } cases[] = {
        {"joined-other-rate.mp3", {"cbr.mp3", "other22.mp3"}},
        {"joined-44-48.mp3", {"cbr.mp3", "song48.mp3"}},
        {"joined-same-kind.mp3", {"joined-same-kind.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FileDecoder decoder;
        ASSERT_EQ(decoder.open(fixture(c.file).c_str()), StreamError::None);
        for (std::size_t part = 0; part < c.parts.size(); ++part) {
            SCOPED_TRACE(c.parts[part]);
            if (part > 0) {
                ASSERT_TRUE(decoder.hasNextPart());
                ASSERT_EQ(decoder.openNextPart(), StreamError::None);
            }
            const Pcm alone = decode(c.parts[part]);
            EXPECT_EQ(decoder.firstFrame().sampleRate(), alone.rate);
            testing::MemoryPcmSink sink;
            decoder.start(sink);
            while (decoder.decodeNext()) {
            }
            decoder.finish();
            EXPECT_EQ(sink.interleaved(decoder.channelCount()), alone.samples);
        }
        EXPECT_FALSE(decoder.hasNextPart());
        EXPECT_NE(decoder.openNextPart(), StreamError::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Fixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& param) {
                             std::string name = param.param.file;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace zenlith
