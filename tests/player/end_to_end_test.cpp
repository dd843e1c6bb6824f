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

struct Played {
    std::vector<std::uint8_t> pcm;
    std::string messages;
};

// Plays the list's lines with zenlith2 --play; what reached the device and
// what was said on the way.
Played play(const std::string& folder, const std::vector<std::string>& entries) {
    const std::string list = folder + "/party.lst";
    {
        std::ofstream text(list);
        for (const std::string& entry : entries) text << entry << "\n";
    }
    const std::string out = folder + "/device.raw";
    fs::remove(out);
    // Each entry opens the device anew: append, so that every entry stays.
    const std::string command = std::string("ZENLITH_ALSA_DEVICE=\"file:'|cat >>") + out +
                                "',raw\" ZENLITH_MCI_AUDIO_SINK='fakesink sync=true' " +
                                ZENLITH2_BINARY + " --play '" + list + "' 2>" + folder +
                                "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Played played;
    std::ifstream in(out, std::ios::binary);
    played.pcm.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream errors(folder + "/stderr.txt");
    played.messages.assign(std::istreambuf_iterator<char>(errors),
                           std::istreambuf_iterator<char>());
    return played;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zenlith-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        mp3 = folder + "/first.mp3";
        mp2 = folder + "/third.mp2";
        wav = folder + "/second.wav";
        const std::string data = ZENLITH_TEST_DATA "/conformance/";
        fs::copy_file(data + "l3-hecommon.bit", mp3);
        fs::copy_file(data + "l2-fl11.bit", mp2);
        writeWave(wav);
        expected = devicePcm(mp3);
        const std::vector<std::uint8_t> second = devicePcm(mp2);
        expected.insert(expected.end(), second.begin(), second.end());
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string folder;
    std::string mp3;
    std::string mp2;
    std::string wav;
    std::vector<std::uint8_t> expected;
};

TEST_F(EndToEndTest, PlaylistPlaysThroughAlsaInOrder) {
    const Played played = play(folder, {mp3, wav, mp2});
    EXPECT_EQ(played.pcm.size(), expected.size());
    EXPECT_TRUE(played.pcm == expected);
    EXPECT_TRUE(played.messages.empty()) << played.messages;
}

TEST_F(EndToEndTest, EntryWithoutFramesIsDroppedAndTheRestPlays) {
    const std::string text = folder + "/notes.mp3";
    std::ofstream(text) << "no frames here\n";
    const Played played = play(folder, {mp3, text, mp2});
    EXPECT_TRUE(played.pcm == expected);
    EXPECT_EQ(played.messages, "File format error: No header found!\n");
}

}  // namespace
}  // namespace zenlith
