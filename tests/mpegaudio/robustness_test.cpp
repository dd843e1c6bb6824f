// Damaged, cut and scrambled streams: decoding ends normally, whatever the
// bytes. Run in the sanitizer build, any read outside a buffer fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "tests/mpegaudio/memory_pcm_sink.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

DecodeSummary decodePath(const std::string& path, testing::MemoryPcmSink& sink) {
    testing::RecordingMessageBox messages;
    FileDecoder decoder(messages);
    if (!decoder.open(path.c_str())) return {};
    return decoder.decodeInto(sink);
}

std::vector<fs::path> streamsIn(const char* folder, const char* extension) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(testing::testDataPath(folder))) {
        if (entry.path().extension() == extension) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void expectWholeFrames(const testing::MemoryPcmSink& sink) {
    // Every frame that produced samples gave both channels the same count.
    if (!sink.samples[1].empty()) {
        EXPECT_EQ(sink.samples[0].size(), sink.samples[1].size());
    }
}

TEST(Robustness, DamagedStreamsDecodeToTheirEnd) {
    for (const fs::path& path : streamsIn("robustness", ".bit")) {
        SCOPED_TRACE(path.filename().string());
        testing::MemoryPcmSink sink;
        const DecodeSummary summary = decodePath(path.string(), sink);
        EXPECT_EQ(sink.frames, summary.framesDecoded);
        expectWholeFrames(sink);
    }
}

TEST(Robustness, FuzzFindingsStayFixed) {
    const auto folder = fs::path(testing::testDataPath("fuzz/mpegaudio"));
    if (!fs::exists(folder)) GTEST_SKIP() << "no findings kept";
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        testing::MemoryPcmSink sink;
        decodePath(entry.path().string(), sink);
        expectWholeFrames(sink);
    }
}

TEST(Robustness, StreamsCutAtRandomPoints) {
    testing::TempDir dir;
    std::mt19937 random(20261218);
    for (const fs::path& path : streamsIn("conformance", ".bit")) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<unsigned char> bytes = testing::readFileBytes(path);
        for (int cut = 0; cut < 50; ++cut) {
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, bytes.size())(random);
            const std::string file =
                dir.write("cut.bit", std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
            testing::MemoryPcmSink sink;
            decodePath(file, sink);
            expectWholeFrames(sink);
        }
    }
}

TEST(Robustness, StreamsWithFlippedBytes) {
    testing::TempDir dir;
    std::mt19937 random(1152);
    for (const fs::path& path : streamsIn("conformance", ".bit")) {
        SCOPED_TRACE(path.filename().string());
        std::vector<unsigned char> bytes = testing::readFileBytes(path);
        for (int round = 0; round < 4; ++round) {
            std::vector<unsigned char> damaged = bytes;
            const std::size_t flips = damaged.size() / 100 + 1;
            for (std::size_t i = 0; i < flips; ++i) {
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
                damaged[at] ^= static_cast<unsigned char>(std::uniform_int_distribution<int>(1, 255)(random));
            }
            testing::MemoryPcmSink sink;
            decodePath(dir.write("flipped.bit", damaged), sink);
            expectWholeFrames(sink);
        }
    }
}

TEST(Robustness, FilesThatAreNotStreams) {
    testing::TempDir dir;
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"sync only", {0xFF, 0xFB}},
        {"header only", {0xFF, 0xFB, 0x90, 0x64}},
        {"all ones", std::vector<unsigned char>(5000, 0xFF)},
        {"zeros", std::vector<unsigned char>(5000, 0x00)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MemoryPcmSink sink;
        decodePath(dir.write("x.bit", c.bytes), sink);
        expectWholeFrames(sink);
    }
}

}  // namespace
}  // namespace zenlith
