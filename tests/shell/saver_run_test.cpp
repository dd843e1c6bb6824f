// The saver's run against a platform of the test's: what it asks of the
// platform and in which order, when it ends, and that the music comes only
// with "PlayMP3". The scene draws into the recording GL layer.
#include "shell/saver_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "player/notice_queue.h"
#include "shell/scene_settings.h"
#include "tests/player/fake_mci.h"
#include "tests/support/temp_dir.h"
#include "tests/player/fake_sound_output.h"
#include "tests/scene/recording_gl.h"
#include "tests/scene/scene_fakes.h"
#include "tests/settings/memory_key_store.h"
#include "tests/support/recording_message_box.h"

namespace zenlith {
namespace {

class FakeSaverPlatform final : public SaverPlatform, public SaverWindowHost {
  public:
    std::optional<WindowFailure> openWindow(std::optional<DisplayMode> mode,
                                            WindowEventSink& events) override {
        if (mode) {
            log.push_back("open " + std::to_string(mode->width) + "x" +
                          std::to_string(mode->height));
            size = {mode->width, mode->height};
        } else {
            log.push_back("open desktop");
        }
        if (!opens) return WindowFailure{"CreateWindow() failed:  Cannot create a window.", MessageIcon::None};
        events.onOpened();
        return std::nullopt;
    }
    WindowSize windowSize() const override { return size; }
    SaverWindowHost& windowHost() override { return *this; }
    BufferSwap& bufferSwap() override { return swap; }
    ResourceSource& resources() override { return pictures; }
    PasswordService& passwords() override { return noPasswords; }
    bool claimMusic() override {
        log.push_back("claim music");
        return grantsMusic(clock.now);
    }
    std::shared_ptr<SoundOutput> soundOutput() override {
        log.push_back("sound output");
        return device;
    }
    MediaLayer& mediaLayer() override {
        log.push_back("media layer");
        return media;
    }
    EntryEndNotifier& endNotices() override { return notices; }
    bool pumpEvents() override {
        // Each pass of the loop takes a frame's time, unless a test says otherwise.
        clock.now += pumpMicroseconds;
        ++pumps;
        return keepRunning();
    }
    void waitForEvents(std::int64_t microseconds) override {
        clock.now += microseconds;
        waited += microseconds;
    }
    FrameClock& frameClock() override { return clock; }

    // SaverWindowHost: the run itself asks none of it but the end notices.
    void* windowHandle() override { return nullptr; }
    void requestClose() override {}
    void showPointer(bool) override {}
    void markPointerOrigin() override {}
    void closeWindow() override {}
    std::vector<WindowArea> monitors() const override {
        if (!monitorAreas.empty()) return monitorAreas;
        return {{0, 0, size.width, size.height}};
    }

    struct FakeFrameClock final : FrameClock {
        std::int64_t microseconds() override { return now; }
        std::int64_t now = 1'000'000;
    };

    bool opens = true;
    FakeFrameClock clock;
    std::int64_t pumpMicroseconds = 16667;
    std::int64_t waited = 0;
    WindowSize size{1280, 1024};  // the desktop's, until a mode is switched to
    std::vector<WindowArea> monitorAreas;  // none: one over the window
    std::function<bool()> keepRunning = [this] { return pumps <= 3; };
    std::function<bool(std::int64_t)> grantsMusic = [](std::int64_t) { return true; };
    int pumps = 0;
    std::vector<std::string> log;
    testing::CountingSwap swap;
    testing::FakeResources pictures;
    NoPasswordService noPasswords;
    std::shared_ptr<testing::FakeSoundOutput> device = std::make_shared<testing::FakeSoundOutput>();
    testing::FakeMciLayer media;
    NoticeQueue notices;
};

class SaverRunTest : public ::testing::Test {
  protected:
    SaverRunTest() : setup(keys) {
        setup.settings.resolution = 2;
        testing::GlRecorder::instance().reset(false);
    }

    testing::MemoryKeyStore keys;
    SaverSetup setup;
    testing::RecordingMessageBox messages;
    FakeSaverPlatform platform;
};

TEST_F(SaverRunTest, AWindowThatDoesNotOpenEndsWithOneBeforeAnythingElse) {
    platform.opens = false;
    EXPECT_EQ(runSaver(platform, setup, messages, messages), 1);
    EXPECT_EQ(platform.log, std::vector<std::string>{"open 1024x768"});
    // The platform's words, under the run's caption.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "CreateWindow() failed:  Cannot create a window.");
    EXPECT_EQ(messages.shown[0].caption, "Error");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(platform.swap.swaps, 0);
    EXPECT_EQ(platform.pumps, 0);
}

// A run of XScreenSaver's starts from the defaults, whatever the store holds;
// every other run reads the store.
TEST(SaverSetupTest, TheDefaultsSourceReadsNothingAndGivesEverySetting) {
    testing::MemoryKeyStore keys;
    keys.putNumber(StoreKey::Product, "PlayMP3", 1);
    keys.putNumber(StoreKey::Product, "Show Background", 0);
    keys.putText(StoreKey::Product, "Playlist", "/stored.lst");

    const SaverSetup stored(keys);
    EXPECT_EQ(stored.settings.playMusic, 1);
    EXPECT_EQ(stored.settings.showBackground, 0);
    EXPECT_EQ(stored.playlistPath, "/stored.lst");

    keys.calls.clear();
    const SaverSetup panel(keys, SaverSetup::Source::Defaults);
    EXPECT_TRUE(keys.calls.empty());
    EXPECT_EQ(panel.settings.playMusic, 0);
    EXPECT_EQ(panel.settings.showBackground, 1);
    EXPECT_TRUE(panel.playlistPath.empty());
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        EXPECT_TRUE(SettingCatalogue::isGiven(panel.settings, setting)) << setting.option;
    }
    // So the panel's speed 1 is index 1's speed, as the panel shows it.
    EXPECT_FLOAT_EQ(sceneParametersFor(panel.settings).smallStarSpeed, 0.5f);
}

// The size the picture was set up at: its first viewport.
std::pair<float, float> firstViewport() {
    for (const testing::GlCall& call : testing::GlRecorder::instance().calls) {
        if (call.op == testing::GlOp::Viewport) return {call.f[0], call.f[1]};
    }
    return {0.0f, 0.0f};
}

TEST_F(SaverRunTest, EventsAndFramesAlternateUntilTheWindowHasEnded) {
    testing::GlRecorder::instance().reset(true);
    EXPECT_EQ(runSaver(platform, setup, messages, messages), 0);
    // No music: the audio devices are never made.
    EXPECT_EQ(platform.log, std::vector<std::string>{"open 1024x768"});
    EXPECT_EQ(platform.pumps, 4);
    EXPECT_EQ(platform.swap.swaps, 3);
    EXPECT_EQ(firstViewport(), std::make_pair(1024.0f, 768.0f));
    testing::GlRecorder::instance().reset(false);
}

TEST_F(SaverRunTest, TheResolutionChoosesTheModeOrTheDesktop) {
    const struct {
        std::int32_t resolution;
        const char* opened;
        float width, height;
    } cases[] = {
        {0, "open 640x480", 640, 480},
        {1, "open 800x600", 800, 600},
        {SaverSettings::kDesktopResolution, "open desktop", 1280, 1024},
        {-1, "open 640x480", 640, 480},
        {7, "open 640x480", 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        FakeSaverPlatform run;
        setup.settings.resolution = c.resolution;
        testing::GlRecorder::instance().reset(true);
        EXPECT_EQ(runSaver(run, setup, messages, messages), 0);
        EXPECT_EQ(run.log.front(), c.opened);
        EXPECT_EQ(firstViewport(), std::make_pair(c.width, c.height));
    }
    testing::GlRecorder::instance().reset(false);
}

TEST_F(SaverRunTest, ThePictureFollowsTheWindowsSize) {
    setup.settings.resolution = SaverSettings::kDesktopResolution;
    testing::GlRecorder& gl = testing::GlRecorder::instance();
    gl.reset(true);
    platform.keepRunning = [&] {
        if (platform.pumps == 2) platform.size = {900, 700};
        return platform.pumps <= 3;
    };
    EXPECT_EQ(runSaver(platform, setup, messages, messages), 0);
    std::vector<std::pair<float, float>> viewports;
    for (const testing::GlCall& call : gl.calls) {
        if (call.op == testing::GlOp::Viewport) viewports.emplace_back(call.f[0], call.f[1]);
    }
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports.front(), std::make_pair(1280.0f, 1024.0f));
    EXPECT_EQ(viewports.back(), std::make_pair(900.0f, 700.0f));
    gl.reset(false);
}

// A desktop of two monitors: a picture on each, in its part of the window,
// shown by one swap a frame.
TEST_F(SaverRunTest, APicturePerMonitorTheWindowCovers) {
    setup.settings.resolution = SaverSettings::kDesktopResolution;
    platform.size = {2560, 1024};
    platform.monitorAreas = {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    testing::GlRecorder& gl = testing::GlRecorder::instance();
    gl.reset(true);
    EXPECT_EQ(runSaver(platform, setup, messages, messages), 0);
    std::vector<int> scissorsAt;
    for (const testing::GlCall& call : gl.calls) {
        if (call.op == testing::GlOp::Scissor) scissorsAt.push_back(call.i0);
    }
    EXPECT_EQ(scissorsAt, (std::vector<int>{0, 1280, 0, 1280, 0, 1280}));
    EXPECT_EQ(platform.swap.swaps, 3);
    gl.reset(false);
}

// A loop faster than the steps draws a frame only when one is due, and
// sleeps in between: 60 frames a second at most.
TEST_F(SaverRunTest, FramesComeAtMostSixtyASecondAndTheRunSleepsBetween) {
    platform.pumpMicroseconds = 2000;
    platform.keepRunning = [&] { return platform.clock.now < 1'000'000 + 1'000'000; };
    EXPECT_EQ(runSaver(platform, setup, messages, messages), 0);
    EXPECT_LE(platform.swap.swaps, 61);
    EXPECT_GE(platform.swap.swaps, 55);
    // Most of the second went into waits.
    EXPECT_GT(platform.waited, 500'000);
}

TEST_F(SaverRunTest, MusicPlaysThroughThePlatformsSoundOutput) {
    setup.settings.playMusic = 1;
    const std::string stream = std::string(ZENLITH_TEST_DATA) + "/conformance/l3-si.bit";
    // The run goes on until the device has played something, for a minute at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    platform.keepRunning = [&] {
        if (!platform.device->played().empty()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::steady_clock::now() < deadline;
    };
    EXPECT_EQ(runSaver(platform, setup, messages, messages, stream.c_str()), 0);
    EXPECT_FALSE(platform.device->played().empty());
    EXPECT_EQ(platform.log, (std::vector<std::string>{"open 1024x768", "claim music", "sound output",
                                                      "media layer"}));
    EXPECT_TRUE(messages.shown.empty());
}

// What goes wrong with the music is told where the program says, never as
// the window's own messages: during a full-screen run a box would take the
// focus and end the saver.
TEST_F(SaverRunTest, TheMusicsProblemsGoWhereTheProgramSays) {
    setup.settings.playMusic = 1;
    testing::TempDir dir;
    const std::string list = dir.write("music.lst", dir.file("gone.mp3") + "\n" +
                                                        dir.write("notes.mp3", "no frames\n") +
                                                        "\n");
    testing::RecordingMessageBox music;
    music.answer = MessageResult::Yes;
    EXPECT_EQ(runSaver(platform, setup, messages, music, list.c_str()), 0);
    EXPECT_TRUE(messages.shown.empty());
    std::vector<std::string> captions;
    for (const auto& shown : music.shown) captions.push_back(shown.caption);
    // The missing entry is refused while the list is read; the other has no frames.
    EXPECT_EQ(captions, (std::vector<std::string>{"Warning", "File format error"}));
}

// A preview, or another instance that plays the music: this one draws
// only, and asks again about once a second, so that the music comes back
// once the other has ended; once granted, it is never asked again.
TEST_F(SaverRunTest, WithoutTheMusicTheRunDrawsOnlyAndAsksAgainEachSecond) {
    setup.settings.playMusic = 1;
    const std::string stream = std::string(ZENLITH_TEST_DATA) + "/conformance/l3-si.bit";
    const std::int64_t start = platform.clock.now;
    platform.keepRunning = [&] { return platform.clock.now < start + 3'500'000; };
    const auto claims = [&] {
        return std::count(platform.log.begin(), platform.log.end(), "claim music");
    };

    platform.grantsMusic = [](std::int64_t) { return false; };
    EXPECT_EQ(runSaver(platform, setup, messages, messages, stream.c_str()), 0);
    EXPECT_EQ(claims(), 4);  // at the start, then after 1, 2 and 3 s
    EXPECT_EQ(std::count(platform.log.begin(), platform.log.end(), "sound output"), 0);
    EXPECT_GT(platform.swap.swaps, 150);

    FakeSaverPlatform later;
    later.keepRunning = [&] {
        return later.clock.now < start + 3'500'000 && later.device->played().empty();
    };
    later.grantsMusic = [&](std::int64_t now) { return now >= start + 1'500'000; };
    EXPECT_EQ(runSaver(later, setup, messages, messages, stream.c_str()), 0);
    EXPECT_EQ(later.log, (std::vector<std::string>{"open 1024x768", "claim music", "claim music",
                                                   "claim music", "sound output", "media layer"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SaverRunTest, WithoutARunsPlaylistTheStoredOneIsPlayed) {
    setup.settings.playMusic = 1;
    setup.playlistPath = "/nowhere/missing.lst";
    EXPECT_EQ(runSaver(platform, setup, messages, messages), 0);
    // The missing list is reported, and the saver goes on without music.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_NE(messages.shown.front().text.find("missing.lst"), std::string::npos)
        << messages.shown.front().text;
    EXPECT_EQ(platform.swap.swaps, 3);
}

}  // namespace
}  // namespace zenlith
