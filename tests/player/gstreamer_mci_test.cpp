#include "platform/linux/gstreamer/gstreamer_mci.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/player_doubles.h"

namespace zenlith {
namespace {

class GstreamerMciTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = "/tmp/zenlith-mci-" + std::to_string(::getpid());
        std::string command = "mkdir -p '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // A synchronised fakesink consumes the sound at clock speed without audio hardware, so
        // positions advance as in real playback. A sink already chosen in the environment is kept.
        if (std::getenv(GstreamerMci::kSinkVariable) == nullptr) {
            ::setenv(GstreamerMci::kSinkVariable, "fakesink sync=true", 1);
        }
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::uint32_t send(const std::string& command) {
        // Cleared so that a command without an answer does not leave the previous one to be read.
        reply[0] = '\0';
        return mci.sendString(command.c_str(), reply, sizeof reply);
    }

    std::string folder;
    GstreamerMci mci;
    char reply[1024] = {};
};

TEST_F(GstreamerMciTest, WaveFilePlaysToItsEnd) {
    // The blanks make the quotes in the open command necessary.
    const std::string path = folder + "/tone with blanks.wav";
    testing::writeWaveFile(path, 400);
    ASSERT_EQ(send("open \"" + path + "\" alias sounder wait"), 0u);
    EXPECT_EQ(send("open \"" + path + "\" alias sounder wait"), Mci::kDuplicateAlias);
    ASSERT_EQ(send("set sounder time format ms wait"), 0u);
    ASSERT_EQ(send("status sounder length wait"), 0u);
    const long length = std::strtol(reply, nullptr, 10);
    EXPECT_NEAR(length, 400, 5);
    ASSERT_EQ(send("play sounder notify"), 0u);
    long position = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Play returns without waiting for the end, so the end is found by polling. After 30 seconds
    // the loop gives up and the check after it fails instead of the test hanging.
    while (position < length && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(send("status sounder position wait"), 0u);
        position = std::strtol(reply, nullptr, 10);
    }
    EXPECT_GE(position, length);
    EXPECT_EQ(send("stop sounder"), 0u);
    EXPECT_EQ(send("close sounder wait"), 0u);
    // The first close freed the alias, so it names nothing now.
    EXPECT_EQ(send("close sounder wait"), Mci::kInvalidDeviceName);
}

TEST_F(GstreamerMciTest, ErrorsAreMcisOwn) {
    const std::string text = folder + "/not.wav";
    std::ofstream(text) << "not a wave file at all\n";
    const struct {
        std::string command;
        std::uint32_t error;
    } cases[] = {
        {"open \"" + folder + "/missing.wav\" alias sounder wait", Mci::kFileNotFound},
        {"open \"" + text + "\" alias sounder wait", Mci::kInvalidFile},
        {"open \"" + text + " alias sounder wait", Mci::kNoClosingQuote},
        {"status sounder position wait", Mci::kInvalidDeviceName},
        {"frobnicate sounder", Mci::kUnrecognizedCommand},
        {"", Mci::kUnrecognizedCommand},
    };
    // The opens in the table fail, so sounder is still unknown when its status is asked.
    for (const auto& c : cases) EXPECT_EQ(send(c.command), c.error) << c.command;
    char message[1024];
    EXPECT_TRUE(mci.errorString(Mci::kFileNotFound, message, sizeof message));
    EXPECT_NE(std::strstr(message, "Cannot find the specified file"), nullptr);
    EXPECT_FALSE(mci.errorString(12345, message, sizeof message));
}

TEST_F(GstreamerMciTest, CommandWordsAndQuotes) {
    std::vector<std::string> words;
    // Blanks inside quotes stay, the quotes go, and the double blank makes no empty word.
    ASSERT_TRUE(GstreamerMci::splitCommand("open \"C:\\a b\\c.wav\" alias  sounder wait", words));
    EXPECT_EQ(words,
              (std::vector<std::string>{"open", "C:\\a b\\c.wav", "alias", "sounder", "wait"}));
    EXPECT_FALSE(GstreamerMci::splitCommand("open \"unclosed", words));
}

}  // namespace
}  // namespace zenlith
