#include "platform/linux/alsa/alsa_sound_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace zenlith {
namespace {

using Clock = std::chrono::steady_clock;

class AlsaSoundOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file = "/tmp/zenlith-alsa-" + std::to_string(::getpid()) + ".raw";
        ::unlink(file.c_str());
    }
    void TearDown() override { ::unlink(file.c_str()); }
    static std::vector<std::int16_t> ramp(std::size_t frames, unsigned channels) {
        std::vector<std::int16_t> samples(frames * channels);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(i * 7);
        }
        return samples;
    }

    std::string file;
};

TEST_F(AlsaSoundOutputTest, WritesReachTheDeviceInOrderAndTheDrainHearsThemAll) {
    for (const unsigned channels : {1u, 2u}) {
        AlsaSoundOutput output("file:FILE=" + file + ",FORMAT=raw");
        SoundOutput::Opened opened = output.open({44100, channels});
        ASSERT_TRUE(opened.stream) << static_cast<int>(opened.error);
        const std::vector<std::int16_t> samples = ramp(30000, channels);
        // Three writes of unequal length.
        const std::size_t cuts[] = {0, 4410, 20000, 30000};
        for (int w = 0; w < 3; ++w) {
            EXPECT_EQ(opened.stream->write(samples.data() + cuts[w] * channels, cuts[w + 1] - cuts[w]),
                      SoundError::None);
        }
        EXPECT_EQ(opened.stream->drain(), SoundError::None);
        EXPECT_EQ(opened.stream->position(), 30000u);
        opened.stream.reset();
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> written((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        ASSERT_EQ(written.size(), samples.size() * 2) << channels;
        EXPECT_EQ(std::memcmp(written.data(), samples.data(), written.size()), 0) << channels;
    }
}

TEST_F(AlsaSoundOutputTest, InterruptEndsTheWaitsAndStopDrops) {
    AlsaSoundOutput output("null");
    SoundOutput::Opened opened = output.open({44100, 2});
    ASSERT_TRUE(opened.stream);
    const std::vector<std::int16_t> samples = ramp(4410, 2);
    EXPECT_EQ(opened.stream->write(samples.data(), 4410), SoundError::None);
    opened.stream->interrupt();
    const auto start = Clock::now();
    EXPECT_EQ(opened.stream->write(samples.data(), 4410), SoundError::Interrupted);
    EXPECT_EQ(opened.stream->drain(), SoundError::Interrupted);
    opened.stream->stop();
    opened.stream.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(AlsaSoundOutputTest, UnknownDeviceOrFormatDoesNotOpen) {
    const struct {
        const char* device;
        SoundFormat format;
        SoundError error;
    } cases[] = {
        {"zenlith_no_such_device", {44100, 2}, SoundError::NoDevice},
        {"null", {44100, 3}, SoundError::FormatRefused},
        {"null", {0, 2}, SoundError::FormatRefused},
    };
    for (const auto& c : cases) {
        AlsaSoundOutput output(c.device);
        SoundOutput::Opened opened = output.open(c.format);
        EXPECT_FALSE(opened.stream) << c.device;
        EXPECT_EQ(opened.error, c.error) << c.device;
    }
}

}  // namespace
}  // namespace zenlith
