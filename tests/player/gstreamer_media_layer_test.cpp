#include "platform/linux/gstreamer/gstreamer_media_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/player/player_doubles.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

class GstreamerMediaLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv(GstreamerMediaLayer::kSinkVariable) == nullptr) {
            ::setenv(GstreamerMediaLayer::kSinkVariable, "fakesink sync=true", 1);
        }
    }

    testing::TempDir dir;
    GstreamerMediaLayer layer;
};

TEST_F(GstreamerMediaLayerTest, WaveFilePlaysToItsEnd) {
    const std::string path = (dir.path() / "tone with blanks.wav").string();
    testing::writeWaveFile(path, 400);
    const auto player = layer.newPlayer();
    ASSERT_FALSE(player->openFile(path)) << player->openFile(path).text;
    EXPECT_NEAR(player->lengthMs(), 400, 5);
    ASSERT_FALSE(player->play());
    MediaPosition where;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!where.ended && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(player->position(where));
    }
    EXPECT_TRUE(where.ended);
    EXPECT_EQ(where.ms, player->lengthMs());
    EXPECT_FALSE(player->stop(false));
}

TEST_F(GstreamerMediaLayerTest, WhatDoesNotPlayIsToldWhy) {
    const std::string text = dir.write("not.wav", "not a wave file at all\n");
    const std::string fifo = (dir.path() / "song.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
        MediaFault fault;
    } cases[] = {
        {"a missing file", (dir.path() / "missing.wav").string(), MediaFault::NotFound},
        {"a file of no format", text, MediaFault::CannotPlay},
        {"a folder", dir.path().string(), MediaFault::NotAFile},
        // Refused without an open, which would wait for a writer.
        {"a pipe", fifo, MediaFault::NotAFile},
        {"a device", "/dev/zero", MediaFault::NotAFile},
    };
    for (const auto& c : cases) {
        const auto player = layer.newPlayer();
        const MediaError error = player->openFile(c.path);
        EXPECT_EQ(error.fault, c.fault) << c.what;
        EXPECT_EQ(error.step, MediaStep::Open) << c.what;
        EXPECT_FALSE(error.text.empty()) << c.what;
    }
}

TEST_F(GstreamerMediaLayerTest, AStopPausesAndAPlayGoesOn) {
    const std::string path = (dir.path() / "tone.wav").string();
    testing::writeWaveFile(path, 3000);
    const auto player = layer.newPlayer();
    ASSERT_FALSE(player->openFile(path));
    ASSERT_FALSE(player->play());
    MediaPosition where;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (where.ms < 100 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(player->position(where));
    }
    ASSERT_FALSE(player->stop(true));
    MediaPosition stopped;
    ASSERT_FALSE(player->position(stopped));
    EXPECT_FALSE(stopped.ended);
    EXPECT_LT(stopped.ms, 3000);
}

}  // namespace
}  // namespace zenlith
