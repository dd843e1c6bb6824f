// zenlith-decode: decodes one MPEG audio file to 16-bit PCM.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mpegaudio/file_decoder.h"
#include "mpegaudio/stream_messages.h"
#include "platform/os_file.h"
#include "platform/stderr_message_box.h"
#include "tools/zenlith_decode/pcm_file_sink.h"
#include "zenlith_version.h"

namespace {

using namespace zenlith;

constexpr const char* kUsage =
    "usage: zenlith-decode INPUT [-o OUTPUT.wav | --raw OUTPUT.pcm | -o -] [--part N] [--no-gapless]\n"
    "                      [--bench]\n"
    "  -o FILE       write a WAV file (- for standard output)\n"
    "  --raw FILE    write raw 16-bit little-endian PCM, channels interleaved\n"
    "  --part N      decode the Nth part of a file joined from streams of other\n"
    "                sampling rates or MPEG versions (1, the first, by default)\n"
    "  --no-gapless  keep the encoder's delay and padding that a LAME tag names\n"
    "  --bench       decode without output and print the speed in multiples of real time\n"
    "  --help        print this and exit\n"
    "  --version     print the version and exit\n"
    "Without -o or --raw it only decodes, and says what it decoded.\n"
    "Exit codes: 0 the whole file (or the part asked for) decoded; 1 nothing could\n"
    "be decoded, or the output could not be written; 2 a wrong command line; 3 the\n"
    "output holds one part of a file in which another part follows (its byte offset\n"
    "and format are told), or there is no such part.\n";

// Exit code of an output that is not the whole file: another part follows.
constexpr int kPartOnly = 3;

// Drops the samples, for a decode without output: a checksum of them keeps
// the compiler from leaving the decoding out.
class DiscardingSink final : public PcmSink {
public:
    // The cast to unsigned lets the sum wrap around, where a signed sum could overflow with
    // undefined behaviour.
    void putSample(int, int sample) override { checksum += static_cast<unsigned>(sample); }
    // One sample of the 32 ties the sum to the slot and keeps the sink's own work small beside the
    // decoding that bench() times.
    void putSlot(int, const std::int16_t (&samples)[32]) override {
        checksum += static_cast<unsigned>(samples[0]);
    }
    void endFrame() override {}
    void setStopping() override {}
    unsigned checksum = 0;
};

const char* versionName(bool mpeg25, std::uint32_t versionId) {
    if (mpeg25) return "MPEG-2.5 (quarter sampling rate)";
    return versionId == 1 ? "MPEG-1" : "MPEG-2 (half sampling rate)";
}

const char* versionName(const DecodeSummary& s) { return versionName(s.mpeg25, s.versionId); }

// Goes to stderr because standard output may be carrying the PCM of "-o -". The line is printed in
// pieces, and the last piece brings the newline. A layer of 0 is shown as 2.
void printSummary(const DecodeSummary& s) {
    std::fprintf(stderr,
                 "layer %d, %s, %u Hz, %u channel%s: %llu frames decoded, %llu skipped",
                 s.layer == 0 ? 2 : s.layer, versionName(s), s.sampleRate, s.channels,
                 s.channels == 1 ? "" : "s", static_cast<unsigned long long>(s.framesDecoded),
                 static_cast<unsigned long long>(s.framesSkipped));
    if (s.framesSilent > 0) {
        std::fprintf(stderr, ", %llu damaged or lost (silent)",
                     static_cast<unsigned long long>(s.framesSilent));
    }
    std::fputs(s.trimmed ? ", encoder delay and padding removed\n" : "\n", stderr);
}

// Opens the input, saying why not as the player would.
bool openInput(FileDecoder& decoder, const char* input, bool gapless) {
    decoder.setGapless(gapless);
    const StreamError error = decoder.open(input);
    if (error == StreamError::None) return true;
    StderrMessageBox messages;
    reportStreamError(messages, error, input);
    return false;
}

// Adds up decoding time and audio length over repeated passes, so that a short file is measured
// over a second too. If each pass gives 26 s of audio in 0.05 s, about 20 passes run and the
// result is 520x. Returns the exit status for main().
int bench(const char* input, bool gapless) {
    double seconds = 0.0;
    double audio = 0.0;
    DecodeSummary summary;
    // Repeat until the measurement covers at least a second of work.
    while (seconds < 1.0) {
        // A new decoder for each pass starts again at the beginning of the file; opening it stays
        // outside the timed span.
        FileDecoder decoder;
        if (!openInput(decoder, input, gapless)) return 1;
        DiscardingSink sink;
        const auto start = std::chrono::steady_clock::now();
        summary = decoder.decodeInto(sink);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const FrameHeader& h = decoder.firstFrame();
        // Frames times samples per frame, divided by the rate, gives seconds: 1000 frames of 1152
        // samples at 44100 Hz are 26.12 s.
        audio += static_cast<double>(summary.framesDecoded) * h.samplesPerFrame() / summary.sampleRate;
        // Without this, a file that opens but yields no frame would be decoded again and again
        // until the tiny times summed to a second.
        if (summary.framesDecoded == 0) break;
    }
    printSummary(summary);
    if (summary.framesDecoded == 0 || seconds <= 0.0) {
        std::fprintf(stderr, "zenlith-decode: nothing could be decoded\n");
        return 1;
    }
    std::printf("%s: %.0fx real time (%.3f s of audio per %.3f s)\n", input, audio / seconds, audio,
                seconds);
    return 0;
}

// Decodes and drops the parts before the one wanted (part numbers count
// from 1); false, said why, when the file has fewer.
bool skipToPart(FileDecoder& decoder, const char* input, unsigned part) {
    for (unsigned at = 1; at < part; ++at) {
        DiscardingSink sink;
        decoder.decodeInto(sink);
        if (!decoder.hasNextPart() || decoder.openNextPart() != StreamError::None) {
            std::fprintf(stderr, "zenlith-decode: %s has %u part%s, not %u\n", input, at,
                         at == 1 ? "" : "s", part);
            return false;
        }
    }
    return true;
}

// Where the output stops short of the file's end: another stream, of
// another format, begins there (another file joined on). Says where and
// what it is.
void tellNextPart(FileDecoder& decoder, unsigned part) {
    const long long at = static_cast<long long>(decoder.nextPartAt());
    if (decoder.openNextPart() != StreamError::None) return;
    const FrameHeader& next = decoder.firstFrame();
    const unsigned channels = decoder.channelCount();
    std::fprintf(stderr,
                 "zenlith-decode: the output ends at byte %lld of the file, where part %u begins: "
                 "layer %d, %s, %u Hz, %u channel%s (another file joined on); --part %u decodes it\n",
                 at, part + 1, next.layer == 0 ? 2 : next.layer, versionName(next.mpeg25, next.versionId),
                 next.sampleRate(), channels, channels == 1 ? "" : "s", part + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    bool raw = false;
    bool benchmark = false;
    bool gapless = true;
    unsigned part = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if ((std::strcmp(arg, "-o") == 0 || std::strcmp(arg, "--raw") == 0) && i + 1 < argc) {
            raw = std::strcmp(arg, "--raw") == 0;
            output = argv[++i];
        } else if (std::strcmp(arg, "--part") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || n < 1 || n > 1000000) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            part = static_cast<unsigned>(n);
        } else if (std::strcmp(arg, "--bench") == 0) {
            benchmark = true;
        } else if (std::strcmp(arg, "--no-gapless") == 0) {
            gapless = false;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("zenlith-decode %s\n", zenlith::kVersion);
            return 0;
        } else if (!input && arg[0] != '-') {
            input = arg;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!input) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (benchmark) return bench(input, gapless);

    zenlith::FileDecoder decoder;
    if (!openInput(decoder, input, gapless)) return 1;
    if (!skipToPart(decoder, input, part)) return kPartOnly;

    std::FILE* file = nullptr;
    const bool toStdout = output && std::strcmp(output, "-") == 0;
    if (toStdout) {
        zenlith::os::setBinaryStdout();
        file = stdout;
    } else if (output) {
        file = std::fopen(output, "wb");
        if (!file) {
            std::fprintf(stderr, "zenlith-decode: cannot write %s\n", output);
            return 1;
        }
    }
    zenlith::DecodeSummary summary;
    bool written = true;
    if (file) {
        zenlith::PcmFileSink sink(file,
                                  raw ? zenlith::PcmFileSink::Format::Raw
                                      : zenlith::PcmFileSink::Format::Wav,
                                  decoder.channelCount(), decoder.firstFrame().sampleRate());
        summary = decoder.decodeInto(sink);
        written = sink.finish();
    } else {
        DiscardingSink sink;
        summary = decoder.decodeInto(sink);
    }
    if (file && !toStdout && std::fclose(file) != 0) written = false;
    printSummary(summary);
    if (!written) {
        std::fprintf(stderr, "zenlith-decode: writing %s failed\n", output);
        return 1;
    }
    if (summary.framesDecoded == 0) {
        std::fprintf(stderr, "zenlith-decode: no frame of %s could be decoded\n", input);
        return 1;
    }
    if (decoder.hasNextPart()) {
        tellNextPart(decoder, part);
        return kPartOnly;
    }
    return 0;
}
