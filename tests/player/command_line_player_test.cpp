#include "player/command_line_player.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/player/fake_mci.h"
#include "tests/player/fake_wave_out.h"
#include "tests/player/player_doubles.h"

namespace zenlith {
namespace {

class CommandLinePlayerTest : public ::testing::Test {
  protected:
    int run(std::initializer_list<const char*> args) {
        std::vector<const char*> argv(args);
        CommandLinePlayer player(order, waveOut, mci, messages);
        return player.run(static_cast<int>(argv.size()), argv.data());
    }

    testing::VectorPlayOrder order;
    testing::FakeWaveOut waveOut;
    testing::FakeMci mci;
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
    EXPECT_EQ(waveOut.played(), twice);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CommandLinePlayerTest, ArgumentsItDoesNotKnowAreRefused) {
    const char* play[] = {"zenlith2", "--play", "x.mp3"};
    const char* other[] = {"zenlith2", "/s"};
    EXPECT_TRUE(CommandLinePlayer::wanted(3, play));
    EXPECT_FALSE(CommandLinePlayer::wanted(2, other));
    EXPECT_EQ(run({"zenlith2", "--play"}), 2);
    EXPECT_EQ(run({"zenlith2", "--play", "a.mp3", "--loud"}), 2);
    EXPECT_EQ(waveOut.openCount(), 0);
}

}  // namespace
}  // namespace zenlith
