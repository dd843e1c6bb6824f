// zenlith2 --play through the real ALSA path into a file device: the sound
// that reaches the device is the decoder's output of the MPEG entries, in
// list order, with nothing lost or repeated at the hand-overs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "tests/player/player_doubles.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> devicePcm(const std::string& path) {
    testing::RecordingMessageBox messages;
    FileDecoder decoder(messages);
    EXPECT_TRUE(decoder.open(path.c_str())) << path;
    testing::PcmCollector collector(decoder.channelCount());
    decoder.decodeInto(collector);
    // The last buffer of 32 frames is filled up with silence.
    const std::size_t buffer =
        32u * decoder.firstFrame().samplesPerFrame() * 2 * decoder.channelCount();
    std::vector<std::uint8_t> bytes = collector.bytes;
    bytes.resize((bytes.size() + buffer - 1) / buffer * buffer, 0);
    return bytes;
}

void writeWave(const std::string& path) {
    const std::uint32_t frames = 44100 / 5;
    std::ofstream out(path, std::ios::binary);
    const auto le = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    out.write("RIFF", 4);
    le(36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4);
    le(1, 2);
    le(2, 2);
    le(44100, 4);
    le(44100 * 4, 4);
    le(4, 2);
    le(16, 2);
    out.write("data", 4);
    le(frames * 4, 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) le((i % 50) * 40, 2);
}

TEST(EndToEndTest, PlaylistPlaysThroughAlsaInOrder) {
    char pattern[] = "/tmp/zenlith-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string data = ZENLITH_TEST_DATA "/conformance/";
    const std::string mp3 = folder + "/first.mp3";
    const std::string mp2 = folder + "/third.mp2";
    const std::string wav = folder + "/second.wav";
    fs::copy_file(data + "l3-hecommon.bit", mp3);
    fs::copy_file(data + "l2-fl11.bit", mp2);
    writeWave(wav);
    const std::string list = folder + "/party.lst";
    std::ofstream(list) << mp3 << "\n" << wav << "\n" << mp2 << "\n";

    const std::string out = folder + "/device.raw";
    // Each entry opens the device anew: append, so that every entry stays.
    const std::string command = std::string("ZENLITH_ALSA_DEVICE=\"file:'|cat >>") + out +
                                "',raw\" ZENLITH_MCI_AUDIO_SINK='fakesink sync=true' " +
                                ZENLITH2_BINARY + " --play '" + list + "' 2>" + folder +
                                "/stderr.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> played((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> expected = devicePcm(mp3);
    const std::vector<std::uint8_t> second = devicePcm(mp2);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected);
    std::ifstream errors(folder + "/stderr.txt");
    const std::string messages((std::istreambuf_iterator<char>(errors)),
                               std::istreambuf_iterator<char>());
    EXPECT_TRUE(messages.empty()) << messages;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zenlith
