#include "player/command_line_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/player/fake_mci.h"
#include "tests/player/fake_sound_output.h"
#include "tests/player/player_doubles.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

class CommandLinePlayerTest : public ::testing::Test {
  protected:
    int run(std::initializer_list<const char*> args) {
        std::vector<const char*> argv(args);
        MessageBoxReporter reporter(messages);
        CommandLinePlayer player(order, sound, media, reporter);
        return player.run(static_cast<int>(argv.size()), argv.data());
    }

    testing::VectorPlayOrder order;
    std::shared_ptr<testing::FakeSoundOutput> sound =
        std::make_shared<testing::FakeSoundOutput>();
    testing::FakeMciLayer media;
    testing::FakeMci& mci = media.mci();
    testing::LockedMessageBox messages;
    const std::string layer1 = ZENLITH_TEST_DATA "/conformance/l1-fl4.bit";
};

TEST_F(CommandLinePlayerTest, PlaysAListWithMediaAndEnds) {
    mci.answer("status sounder length", {0, "1000"});
    mci.queuePositions({"500", "1000"});
    order.lists["mix.lst"] = {layer1, "clip.wav", layer1};
    EXPECT_EQ(run({"zenlith2", "--play", "mix.lst"}), 0);
    const std::vector<std::uint8_t> one = testing::devicePcm(layer1);
    std::vector<std::uint8_t> twice = one;
    twice.insert(twice.end(), one.begin(), one.end());
    EXPECT_EQ(sound->played(), twice);
    EXPECT_TRUE(messages.shown().empty());
}

// Nothing to play is a failure, after the messages that say why; a list of
// which something plays is not.
TEST_F(CommandLinePlayerTest, ExitCodeSaysWhetherAnythingPlayed) {
    const testing::TempDir dir;
    const std::string text = dir.write("notes.mp3", "no frames here\n");
    const std::string missing = (dir.path() / "gone.mp3").string();
    order.lists["bad.lst"] = {text, missing};
    // The playable entry comes last, so the player has to get past two failures before it can earn
    // the exit code 0.
    order.lists["mixed.lst"] = {missing, text, layer1};
    const struct {
        const char* what;
        std::string path;
        int code;
    } cases[] = {
        {"a list that does not open", "nothing.lst", 1},
        {"a list none of whose entries opens", "bad.lst", 1},
        {"a file without frames", text, 1},
        {"a file that does not exist", missing, 1},
        {"a list of which one entry plays", "mixed.lst", 0},
        {"a file that plays", layer1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({"zenlith2", "--play", c.path.c_str()}), c.code) << c.what;
    }
}

TEST_F(CommandLinePlayerTest, SaysWhatPlaysAsEachEntryStarts) {
    // A file whose ID3v2.3 tag names artist and title, a medium, a file
    // without tags: the tags' names, else the file names, in play order.
    const testing::TempDir dir;
    const std::string tag = std::string("ID3\x03\x00\x00\x00\x00\x00\x26", 10) +
                            std::string("TPE1\x00\x00\x00\x07\x00\x00\x00" "Artist", 17) +
                            std::string("TIT2\x00\x00\x00\x06\x00\x00\x00Title", 16) + std::string(5, '\0');
    const std::vector<unsigned char> song = testing::readFileBytes(layer1);
    std::vector<unsigned char> tagged(tag.begin(), tag.end());
    tagged.insert(tagged.end(), song.begin(), song.end());
    const std::string first = dir.write("tagged.mp1", tagged);
    mci.answer("status sounder length", {0, "1000"});
    mci.queuePositions({"1000"});
    order.lists["mix.lst"] = {first, "clip.wav", layer1};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"zenlith2", "--play", "mix.lst"}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Playing 1/3: Artist - Title\nPlaying 2/3: clip.wav\nPlaying 3/3: l1-fl4.bit\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run({"zenlith2", "--play", first.c_str()}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Playing 1/1: Artist - Title\n");
}

TEST_F(CommandLinePlayerTest, ArgumentsItDoesNotKnowAreRefused) {
    const char* play[] = {"zenlith2", "--play", "x.mp3"};
    const char* other[] = {"zenlith2", "/s"};
    EXPECT_TRUE(CommandLinePlayer::wanted(3, play));
    EXPECT_FALSE(CommandLinePlayer::wanted(2, other));
    EXPECT_EQ(run({"zenlith2", "--play"}), 2);
    EXPECT_EQ(run({"zenlith2", "--play", "a.mp3", "--loud"}), 2);
    EXPECT_EQ(sound->openCount(), 0);
}

}  // namespace
}  // namespace zenlith
