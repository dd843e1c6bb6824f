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

#include "tests/player/player_doubles.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

using testing::devicePcm;

// What one run of the program produced: the raw bytes that reached the device, and its stderr
// text.
struct Played {
    std::vector<std::uint8_t> pcm;
    std::string messages;
};

// Plays the list's lines with zenlith2 --play; what reached the device and
// what was said on the way.
Played play(const std::string& folder, const std::vector<std::string>& entries) {
    const std::string list = folder + "/party.lst";
    {
        // The inner scope closes the stream, which flushes the list to disk before the program
        // starts reading it.
        std::ofstream text(list);
        for (const std::string& entry : entries) text << entry << "\n";
    }
    const std::string out = folder + "/device.raw";
    // The device command appends to this file, so bytes left from an earlier run would count as
    // played.
    fs::remove(out);
    // Each entry opens the device anew: append, so that every entry stays.
    const std::string command = std::string("ZENLITH_ALSA_DEVICE=\"file:'|cat >>") + out +
                                "',raw\" ZENLITH_MCI_AUDIO_SINK='fakesink sync=true' " +
                                ZENLITH2_BINARY + " --play '" + list + "' 2>" + folder +
                                "/stderr.txt";
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // After a failure the output is still read, and the caller's checks run as well.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Played played;
    std::ifstream in(out, std::ios::binary);
    // If the device was never opened there is no file, and the read gives an empty vector, which
    // then fails the comparison with the expected sound.
    played.pcm.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream errors(folder + "/stderr.txt");
    played.messages.assign(std::istreambuf_iterator<char>(errors),
                           std::istreambuf_iterator<char>());
    return played;
}

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array, and folder
        // can only be taken from it after the call.
        char pattern[] = "/tmp/zenlith-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        mp3 = folder + "/first.mp3";
        mp2 = folder + "/third.mp2";
        wav = folder + "/second.wav";
        const std::string data = ZENLITH_TEST_DATA "/conformance/";
        fs::copy_file(data + "l3-hecommon.bit", mp3);
        fs::copy_file(data + "l2-fl11.bit", mp2);
        testing::writeWaveFile(wav, 200);
        // The expected sound is the first MPEG file followed directly by the other. The wave file
        // is left out because its sound goes to the separate MCI sink, not to the ALSA device.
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
    // Compared inside EXPECT_TRUE so that a mismatch does not print the byte vectors; the size
    // check before it still reports both lengths.
    EXPECT_TRUE(played.pcm == expected);
    EXPECT_TRUE(played.messages.empty()) << played.messages;
}

TEST_F(EndToEndTest, EntryWithoutFramesIsDroppedAndTheRestPlays) {
    const std::string text = folder + "/notes.mp3";
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before the program opens it.
    std::ofstream(text) << "no frames here\n";
    const Played played = play(folder, {mp3, text, mp2});
    EXPECT_TRUE(played.pcm == expected);
    // The whole text is compared, so a second message, or one about a playable entry, would fail
    // the test too.
    EXPECT_EQ(played.messages, "File format error: No header found!\n");
}

TEST_F(EndToEndTest, EveryMissingEntryIsNamedAndTheRestPlays) {
    // The names contain spaces, so a list line has to be taken whole, and the two missing entries
    // stand next to each other so that the second warning must follow the first.
    const std::string first = folder + "/gone one.mp3";
    const std::string second = folder + "/gone two.mp3";
    const Played played = play(folder, {mp3, first, second, mp2});
    EXPECT_TRUE(played.pcm == expected);
    for (const std::string& gone : {first, second}) {
        EXPECT_NE(played.messages.find("Invalid file in playlist : \"" + gone +
                                       "\". File will not be added.\nContinue to warn? Yes\n"),
                  std::string::npos)
            << played.messages;
    }
}

TEST_F(EndToEndTest, ListLongerThanThePlayerTakesSaysHowManyWereLeftOut) {
    // A full play order of one entry that fails (all its rows go at once)
    // and one that plays; then rows that do not fit.
    const std::string text = folder + "/notes.mp3";
    std::ofstream(text) << "no frames here\n";
    std::vector<std::string> entries(1022, text);
    entries.push_back(mp3);
    entries.insert(entries.end(), 77, text);
    const Played played = play(folder, entries);
    EXPECT_TRUE(played.pcm == devicePcm(mp3));
    EXPECT_NE(played.messages.find("zenlith2: \"" + folder +
                                   "/party.lst\" holds more than the player takes: 77 "
                                   "entries were left out\n"),
              std::string::npos)
        << played.messages;
}

}  // namespace
}  // namespace zenlith
