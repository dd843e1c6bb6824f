// Damaged, cut and scrambled streams: decoding ends normally, whatever the
// bytes, and what it gives follows from the undamaged stream. Run in the
// sanitizer build, any read outside a buffer fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "tests/mpegaudio/memory_pcm_sink.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

// Everything one decode leaves behind. If the stream is refused at opening, the members keep their
// initial values, so samplesPerFrame stays 0 and the sink stays empty.
struct Decoded {
    DecodeSummary summary;
    testing::MemoryPcmSink sink;
    unsigned samplesPerFrame = 0;
};

void decodeBytes(const std::vector<unsigned char>& bytes, Decoded& out) {
    MemoryByteSource source(bytes.data(), bytes.size());
    FileDecoder decoder;
    // Refusal is an accepted outcome for damaged input, not a test failure. The early return
    // leaves out as it was built, so the callers' checks see a stream without samples.
    if (decoder.open(source) != StreamError::None) return;
    out.samplesPerFrame = decoder.firstFrame().samplesPerFrame();
    out.summary = decoder.decodeInto(out.sink);
}

std::vector<fs::path> streamsIn(const char* folder, const char* extension) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(testing::testDataPath(folder))) {
        if (entry.path().extension() == extension) paths.push_back(entry.path());
    }
    // Directory iteration has no specified order. The tests draw from one random generator across
    // all files, so sorting gives each file the same draws on every run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void expectWholeFrames(const Decoded& d) {
    // Every frame that produced samples gave both channels the same count.
    EXPECT_EQ(d.sink.frames, d.summary.framesDecoded + d.summary.framesSilent);
    // An empty second channel passes as mono, so the sizes are compared only when it holds
    // samples.
    if (!d.sink.samples[1].empty()) {
        EXPECT_EQ(d.sink.samples[0].size(), d.sink.samples[1].size());
    }
}

bool isPrefix(const std::vector<std::int16_t>& part, const std::vector<std::int16_t>& whole) {
    // The size test has to come first: std::equal with three iterators reads as many elements of
    // whole as part has, and would run past its end if part were longer. An empty part counts as a
    // prefix.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(Robustness, DamagedStreamsDecodeToTheirEnd) {
    for (const fs::path& path : streamsIn("robustness", ".bit")) {
        SCOPED_TRACE(path.filename().string());
        Decoded d;
        decodeBytes(testing::readFileBytes(path), d);
        expectWholeFrames(d);
    }
}

TEST(Robustness, FuzzFindingsStayFixed) {
    const auto folder = fs::path(testing::testDataPath("fuzz/mpegaudio"));
    // Constructing a directory_iterator on a missing folder throws, so an absent folder becomes a
    // skip here.
    if (!fs::exists(folder)) GTEST_SKIP() << "no findings kept";
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        Decoded d;
        decodeBytes(testing::readFileBytes(entry.path()), d);
        expectWholeFrames(d);
    }
}

TEST(Robustness, ACutStreamGivesAPrefixOfTheWhole) {
    std::mt19937 random(20261218);
    for (const fs::path& path : streamsIn("conformance", ".bit")) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<unsigned char> bytes = testing::readFileBytes(path);
        Decoded whole;
        decodeBytes(bytes, whole);
        for (int cut = 0; cut < 30; ++cut) {
            // Both bounds are inclusive, so a cut may leave nothing at all or the entire stream;
            // both must satisfy the prefix check.
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, bytes.size())(random);
            SCOPED_TRACE(length);
            Decoded part;
            decodeBytes(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)), part);
            expectWholeFrames(part);
            EXPECT_TRUE(isPrefix(part.sink.samples[0], whole.sink.samples[0]));
            EXPECT_TRUE(isPrefix(part.sink.samples[1], whole.sink.samples[1]));
        }
    }
}

TEST(Robustness, AFlippedByteKeepsTheLengthWithinAFrame) {
    std::mt19937 random(1152);
    for (const fs::path& path : streamsIn("conformance", ".bit")) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<unsigned char> bytes = testing::readFileBytes(path);
        Decoded whole;
        decodeBytes(bytes, whole);
        // Signed, because the damaged stream may come out shorter and the difference below then
        // goes negative before labs.
        const auto length = static_cast<long>(whole.sink.samples[0].size());
        for (int round = 0; round < 30; ++round) {
            std::vector<unsigned char> damaged = bytes;
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
            // The mask is drawn from 1 to 255, never 0, so the chosen byte is certain to change:
            // 0xFF with mask 0x01 becomes 0xFE.
            damaged[at] ^= static_cast<unsigned char>(std::uniform_int_distribution<int>(1, 255)(random));
            SCOPED_TRACE(at);
            Decoded d;
            decodeBytes(damaged, d);
            expectWholeFrames(d);
            // The tolerance is one frame of the undamaged stream, per channel. With 1152 samples a
            // frame and a whole of 11520, anything from 10368 to 12672 passes.
            EXPECT_LE(std::labs(static_cast<long>(d.sink.samples[0].size()) - length),
                      static_cast<long>(whole.samplesPerFrame));
        }
    }
}

}  // namespace
}  // namespace zenlith
