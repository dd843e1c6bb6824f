#include "player/music_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/fake_mci.h"
#include "tests/player/fake_sound_output.h"
#include "tests/player/player_doubles.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

// Must stay above the paths built from it: these strings are initialised in the order they are
// written.
const std::string kData = ZENLITH_TEST_DATA "/conformance/";
const std::string kLayer3 = kData + "l3-hecommon.bit";
const std::string kLayer2 = kData + "l2-fl13.bit";
const std::string kLayer1 = kData + "l1-fl4.bit";
const std::string kLong = kData + "l3-test45.bit";

using testing::devicePcm;

// The sound a list should give: the entries' PCM back to back, with no gap or padding between
// them.
std::vector<std::uint8_t> joined(std::initializer_list<std::string> paths) {
    std::vector<std::uint8_t> all;
    for (const std::string& path : paths) {
        const std::vector<std::uint8_t> one = devicePcm(path);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

// Polls for a state that another thread brings about. The condition is tested before the first
// sleep, and false after 30 seconds lets the caller's assertion report the failure.
bool eventually(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Hands the end notices to the player, as the saver window does, for as
// long as the music goes on; false when it does not end.
bool playOut(MusicPlayer& player, testing::QueuedNotifier& notices) {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        std::uintptr_t token = 0;
        // Asked once: a thread that has ended has posted its notice by then,
        // but one may end between two questions, its notice still waiting.
        const bool playing = player.isPlaying();
        if (notices.next(token, playing ? 5 : 0)) {
            player.handleEndNotice(token);
        } else if (!playing) {
            return true;
        }
    }
    return false;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class MusicPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zenlith-player-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        player = std::make_unique<MusicPlayer>(order, sound, media, reporter, notifier, repeat,
                                               MusicPlayer::Timeouts{5000, 20000, 2});
    }
    void TearDown() override {
        player.reset();
        fs::remove_all(folder);
    }
    // A file without MPEG audio frames under an MPEG audio name.
    std::string textFile(const std::string& name) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "these are not the frames you are looking for\n";
        return path;
    }
    void playList(std::vector<std::string> entries) {
        order.lists["party.lst"] = std::move(entries);
        player->startFromPath("party.lst");
    }
    // Hands the end notices to the player, as the saver window does, for as
    // long as the music goes on.
    void playToEnd() { ASSERT_TRUE(playOut(*player, notifier)) << "the music does not end"; }
    // The same while the condition does not hold.
    bool playUntil(const std::function<bool()>& condition) {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            std::uintptr_t token = 0;
            if (notifier.next(token, 2)) player->handleEndNotice(token);
            if (Clock::now() > until) return false;
        }
        return true;
    }
    // Passes the next end notices on.
    void pumpNotices(int count) {
        for (int i = 0; i < count; ++i) {
            std::uintptr_t token = 0;
            ASSERT_TRUE(notifier.next(token, 30000));
            player->handleEndNotice(token);
        }
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& m : messages.shown()) out.push_back(m.caption);
        return out;
    }

    std::string folder;
    testing::VectorPlayOrder order;
    std::shared_ptr<testing::FakeSoundOutput> sound =
        std::make_shared<testing::FakeSoundOutput>();
    testing::FakeMciLayer media;
    testing::FakeMci& mci = media.mci();
    testing::LockedMessageBox messages;
    MessageBoxReporter reporter{messages};
    testing::QueuedNotifier notifier;
    RepeatFlag repeat{false};
    std::unique_ptr<MusicPlayer> player;
};

TEST_F(MusicPlayerTest, ListPlaysOnceInOrderAcrossLayers) {
    // 44.1 kHz stereo, then two 32 kHz mono entries that share one stream.
    playList({kLayer3, kLayer2, kLayer1});
    playToEnd();
    EXPECT_EQ(sound->played(), joined({kLayer3, kLayer2, kLayer1}));
    EXPECT_EQ(sound->openCount(), 2);
    EXPECT_EQ(sound->openDevices(), 0);
    EXPECT_EQ(order.count(), 0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MusicPlayerTest, EntriesOfOneFormatFollowInOneStream) {
    const struct {
        const char* name;
        std::vector<std::string> entries;
        int opens;
    } cases[] = {
        {"same format", {kLayer1, kLayer1, kLayer2}, 1},
        // The stereo stream is heard to its end before the mono one opens.
        {"another format", {kLayer3, kLayer1}, 2},
    };
    for (const auto& c : cases) {
        auto device = std::make_shared<testing::FakeSoundOutput>();
        device->playMs = 20;
        testing::QueuedNotifier notices;
        MusicPlayer p(order, device, media, reporter, notices, repeat, {5000, 20000, 2});
        order.lists["party.lst"] = c.entries;
        p.startFromPath("party.lst");
        EXPECT_TRUE(playOut(p, notices));
        std::vector<std::uint8_t> expected;
        for (const std::string& entry : c.entries) {
            const std::vector<std::uint8_t> one = devicePcm(entry);
            expected.insert(expected.end(), one.begin(), one.end());
        }
        EXPECT_EQ(device->played(), expected) << c.name;
        EXPECT_EQ(device->cutBytes(), 0u) << c.name;
        EXPECT_EQ(device->openCount(), c.opens) << c.name;
        const auto calls = device->calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), c.opens) << c.name;
        EXPECT_EQ(calls.back(), "close") << c.name;
    }
}

TEST_F(MusicPlayerTest, LoadListOpensWithoutStartingUntilAsked) {
    order.lists["party.lst"] = {kLayer1, kLayer2};
    player->setCurrentPath("party.lst");
    ASSERT_TRUE(player->loadAndOpenFirst());
    EXPECT_TRUE(player->playlistActive());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(sound->openCount(), 0);
    player->startPlayback();
    playToEnd();
    EXPECT_EQ(sound->played(), joined({kLayer1, kLayer2}));

    // A list file that gives no entries: nothing is open.
    player->setCurrentPath("empty.lst");
    EXPECT_FALSE(player->loadAndOpenFirst());
    player->startPlayback();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MusicPlayerTest, RepeatStartsTheListAgain) {
    repeat = true;
    playList({kLayer3, kLayer1});
    const std::vector<std::uint8_t> expected = joined({kLayer3, kLayer1, kLayer3});
    ASSERT_TRUE(playUntil([&] { return sound->played().size() >= expected.size(); }));
    player->stopCurrent();
    EXPECT_FALSE(player->isPlaying());
    const std::vector<std::uint8_t> played = sound->played();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
    EXPECT_EQ(order.count(), 2);
}

TEST_F(MusicPlayerTest, FailingEntryIsDroppedWithOneMessage) {
    repeat = true;  // keeps the list after its end, to look at it
    const std::string bad = textFile("not audio.mp3");
    playList({kLayer2, bad, kLayer1});
    const std::vector<std::uint8_t> expected = joined({kLayer2, kLayer1});
    ASSERT_TRUE(playUntil([&] { return sound->played().size() >= expected.size(); }));
    player->stopCurrent();
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No header found!");
    EXPECT_EQ(shown[0].caption, "File format error");
    EXPECT_EQ(shown[0].icon, MessageIcon::Stop);
    EXPECT_EQ(order.entries, (std::vector<std::string>{kLayer2, kLayer1}));
    const std::vector<std::uint8_t> played = sound->played();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));
}

TEST_F(MusicPlayerTest, AFailingLastEntryEndsAListThatDoesNotRepeat) {
    // Where it is dropped, the first entry comes next in the order.
    playList({kLayer2, textFile("last.mp3")});
    playToEnd();
    EXPECT_EQ(sound->played(), devicePcm(kLayer2));
    EXPECT_EQ(captions(), std::vector<std::string>{"File format error"});
}

TEST_F(MusicPlayerTest, EveryEntryFailingLeavesSilence) {
    playList({textFile("a.mp3"), textFile("b.mp3"), textFile("c.mp3")});
    playToEnd();
    EXPECT_EQ(captions(), (std::vector<std::string>(3, "File format error")));
    EXPECT_EQ(order.count(), 0);
    EXPECT_EQ(sound->openCount(), 0);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MusicPlayerTest, SingleFilePlaysOnceWhateverRepeatSays) {
    repeat = true;
    player->startFromPath(kLayer2.c_str());
    playToEnd();
    EXPECT_EQ(sound->played(), devicePcm(kLayer2));
    EXPECT_EQ(sound->openCount(), 1);
    EXPECT_EQ(sound->openDevices(), 0);
}

TEST_F(MusicPlayerTest, ATaggedFilePlaysAsItsFrames) {
    // A cover picture full of sync patterns in an ID3v2 tag before the
    // frames, an ID3v1 tag after them: the music is the frames' alone.
    std::mt19937 random(44);
    std::vector<char> picture(60000);
    for (char& c : picture) c = static_cast<char>(random());
    for (std::size_t i = 0; i + 2 < picture.size(); i += 501) {
        picture[i] = '\xFF';
        picture[i + 1] = '\xFB';
    }
    const auto size = static_cast<std::uint32_t>(picture.size());
    const std::string path = folder + "/tagged.mp3";
    {
        std::ofstream out(path, std::ios::binary);
        out << "ID3" << '\x03' << '\0' << '\0';
        for (const int shift : {21, 14, 7, 0}) out.put(static_cast<char>((size >> shift) & 0x7F));
        out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
        std::ifstream frames(kLayer3, std::ios::binary);
        out << frames.rdbuf();
        out << "TAG" << std::string(125, 'x');
    }
    player->startFromPath(path.c_str());
    playToEnd();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(sound->played(), devicePcm(kLayer3));
}

TEST_F(MusicPlayerTest, TheSecondPartOfAJoinedFilePlaysAtItsOwnRate) {
    // cat a48.mp3 b44.mp3: the first part to its end, then the device opened
    // again at the second part's rate, and all of that part.
    const testing::TempDir dir;
    const std::string first = ZENLITH_TEST_DATA "/conformance/l3-compl.bit";    // 48 kHz
    const std::string second = ZENLITH_TEST_DATA "/conformance/l3-si.bit";      // 44.1 kHz
    std::vector<unsigned char> joined = testing::readFileBytes(first);
    const std::vector<unsigned char> tail = testing::readFileBytes(second);
    joined.insert(joined.end(), tail.begin(), tail.end());
    const std::string path = dir.write("joined.mp3", joined);
    player->startFromPath(path.c_str());
    playToEnd();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(sound->openCount(), 2);
    EXPECT_EQ(sound->lastFormat().sampleRate, 44100u);
    std::vector<std::uint8_t> expected = devicePcm(first);
    const std::vector<std::uint8_t> rest = devicePcm(second);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(sound->played(), expected);
}

TEST_F(MusicPlayerTest, AStreamThatChangesChannelModePlaysThroughInOneStream) {
    // Mono, dual channel, stereo, joint stereo and mono again: one device
    // stream of two channels carries all 128 frames, the mono ones on both.
    const std::string path = ZENLITH_TEST_DATA "/robustness/l3-he_mode.bit";
    player->startFromPath(path.c_str());
    playToEnd();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(sound->openCount(), 1);
    EXPECT_EQ(sound->lastFormat().channels, 2);
    const std::vector<std::uint8_t> played = sound->played();
    EXPECT_GE(played.size(), std::size_t{127} * 1152 * 4);
    EXPECT_EQ(played, devicePcm(path));
}

TEST_F(MusicPlayerTest, EmptyPathFailsWithTheOpenMessage) {
    player->startFromPath("");
    playToEnd();
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No such file: ");
    EXPECT_EQ(sound->openCount(), 0);
}

TEST_F(MusicPlayerTest, StopDropsTheSoundAtOnceWhereverPlaybackIs) {
    const struct {
        const char* where;
        std::string path;
        bool atEnd;  // the file has been decoded; the stop comes while it plays out
    } cases[] = {
        {"while decoding", kLong, false},
        {"while playing out", kLayer1, true},
    };
    for (const auto& c : cases) {
        auto device = std::make_shared<testing::FakeSoundOutput>();
        device->playMs = 2000;  // every write would take two seconds
        testing::QueuedNotifier notices;
        MusicPlayer p(order, device, media, reporter, notices, repeat, {5000, 20000, 2});
        p.startFromPath(c.path.c_str());
        if (c.atEnd) {
            // The end notice: nothing follows, the thread plays out.
            std::uintptr_t token = 0;
            ASSERT_TRUE(notices.next(token, 30000)) << c.where;
            p.handleEndNotice(token);
        }
        ASSERT_TRUE(eventually([&] { return !device->writtenLengths().empty(); })) << c.where;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = Clock::now();
        p.stopAndRewind();
        const double ms = msSince(start);
        std::printf("stop %s: %.1f ms\n", c.where, ms);
        EXPECT_LT(ms, 1000.0) << c.where;
        EXPECT_FALSE(p.isPlaying()) << c.where;
        const auto calls = device->calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "stop"), calls.end()) << c.where;
        EXPECT_EQ(calls.back(), "close") << c.where;
        EXPECT_LT(device->played().size(), devicePcm(c.path).size()) << c.where;
        EXPECT_EQ(device->openDevices(), 0) << c.where;
    }
}

TEST_F(MusicPlayerTest, StopsRacingTheEndsOfEntriesNeverHang) {
    repeat = true;
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        playList({kLayer1, kLayer1, kLayer2, kLayer3});
        const auto until = Clock::now() + std::chrono::microseconds(random() % 6000);
        while (Clock::now() < until) {
            std::uintptr_t token = 0;
            if (notifier.next(token, 0)) player->handleEndNotice(token);
        }
        if (round % 2 == 0) {
            player->stopAndRewind();
        } else {
            player->stopCurrent();
        }
        EXPECT_FALSE(player->isPlaying()) << round;
        EXPECT_EQ(sound->openDevices(), 0) << round;
        player->resetPlayer();
    }
    // Notices of entries stopped meanwhile change nothing.
    for (std::uintptr_t token = 0; notifier.next(token, 0);) player->handleEndNotice(token);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(sound->openDevices(), 0);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MusicPlayerTest, DeviceThatHangsIsLeftBehind) {
    const struct {
        const char* name;
        bool hang;  // every write blocks until the test lets it go
    } cases[] = {{"slow writes", false}, {"a write that never returns", true}};
    for (const auto& c : cases) {
        auto device = std::make_shared<testing::FakeSoundOutput>();
        testing::QueuedNotifier notices;
        auto quick = std::make_unique<MusicPlayer>(order, device, media, reporter, notices, repeat,
                                                   MusicPlayer::Timeouts{200, 20000, 2});
        device->writeDelayMs = c.hang ? 0 : 1000;
        device->setWritesHang(c.hang);
        quick->startFromPath(kLong.c_str());
        ASSERT_TRUE(eventually([&] {
            const auto calls = device->calls();
            return std::find(calls.begin(), calls.end(), c.hang ? "write hangs" : "write begins") !=
                   calls.end();
        })) << c.name;
        const auto start = Clock::now();
        quick->stopCurrent();  // gives up after 200 ms
        EXPECT_LT(msSince(start), 2000.0) << c.name;
        EXPECT_FALSE(quick->isPlaying()) << c.name;
        // The next entry plays whole, whatever the thread left behind does.
        device->writeDelayMs = 0;
        quick->startFromPath(kLayer2.c_str());
        if (!c.hang) {
            EXPECT_TRUE(playOut(*quick, notices)) << c.name;
            const std::vector<std::uint8_t> played = device->played();
            const std::vector<std::uint8_t> second = devicePcm(kLayer2);
            EXPECT_NE(std::search(played.begin(), played.end(), second.begin(), second.end()),
                      played.end())
                << c.name;
        }
        // The player goes at once; the thread left behind ends when its
        // device lets it, and then closes the device, without a word to
        // the player it has left.
        const auto end = Clock::now();
        quick.reset();
        EXPECT_LT(msSince(end), 2000.0) << c.name;
        for (std::uintptr_t token = 0; notices.next(token, 0);) {
        }
        device->setWritesHang(false);
        EXPECT_TRUE(eventually([&] { return device->openDevices() == 0; })) << c.name;
        EXPECT_EQ(device->openDevices(), 0) << c.name;
        std::uintptr_t late = 0;
        EXPECT_FALSE(notices.next(late, 0)) << c.name;
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MusicPlayerTest, WithoutASoundDeviceTheListGoesOnAndItIsSaidOnce) {
    // Three entries of two formats: a stream of its own for each, none opens.
    sound->failOpen = true;
    playList({kLayer3, kLayer1, kLayer3});
    playToEnd();
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Could not open wave device.");
    EXPECT_EQ(shown[0].caption, "Audio playback error");
    EXPECT_EQ(order.count(), 0);
    EXPECT_TRUE(sound->played().empty());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MusicPlayerTest, ADeviceThatComesAndGoesIsToldOfOnceAMinute) {
    repeat = true;
    playList({kLayer3, kLayer1});
    const auto playedMore = [&] {
        const std::size_t before = sound->played().size();
        return [this, before] { return sound->played().size() > before; };
    };
    ASSERT_TRUE(playUntil(playedMore()));
    for (int loss = 0; loss < 2; ++loss) {
        sound->failOpen = true;
        sound->loseStreams();
        ASSERT_TRUE(playUntil([&] { return !messages.shown().empty(); })) << loss;
        // Back: the music is heard again.
        sound->failOpen = false;
        ASSERT_TRUE(playUntil(playedMore())) << loss;
    }
    player->stopCurrent();
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The wave device was lost; the music goes on when it is back.");
    EXPECT_EQ(shown[0].caption, "Audio playback error");
}

TEST_F(MusicPlayerTest, MediaEntryAfterMp3OpensWhenTheMp3HasBeenHeard) {
    sound->playMs = 100;
    mci.answer("status sounder length", {0, "3000"});
    mci.queuePositions({"10"});
    playList({kLayer3, "C:\\media\\song.wav"});
    const auto opened = [&] {
        for (const std::string& command : mci.commands()) {
            if (command.rfind("open ", 0) == 0) return true;
        }
        return false;
    };
    ASSERT_TRUE(playUntil(opened));
    // By then the MPEG entry has been heard to its end and its device closed.
    EXPECT_EQ(sound->played(), devicePcm(kLayer3));
    EXPECT_EQ(sound->cutBytes(), 0u);
    EXPECT_EQ(sound->openDevices(), 0);
    const auto playing = [&] {
        const auto commands = mci.commands();
        return std::find(commands.begin(), commands.end(), "play sounder notify") != commands.end();
    };
    EXPECT_TRUE(playUntil(playing));
    player->stopCurrent();
    EXPECT_FALSE(player->isPlaying());
}

// ---- Media layer (MCI's command strings, as the Windows program sends them) -------

TEST_F(MusicPlayerTest, CdTrackCommandsAndEnd) {
    const struct {
        const char* path;
        const char* play;
        std::vector<std::string> positions;
        int polls;  // position replies up to the end
    } cases[] = {
        // Within 100 ms of the end of track 5 of 12.
        {"D:\\Track05.cda",
         "play sounder from 5 to 6 notify",
         {"05:00:00:00", "05:02:59:80", "05:02:59:90"},
         3},
        // The disc has moved on to track 6.
        {"D:\\Track05.cda", "play sounder from 5 to 6 notify", {"05:00:00:00", "06:00:00:01"}, 2},
        // The last track ends 200 ms early.
        {"D:\\Track12.cda", "play sounder from 12 notify", {"12:02:59:70", "12:02:59:80"}, 2},
    };
    for (const auto& c : cases) {
        testing::FakeMciLayer layer;
        testing::FakeMci& cd = layer.mci();
        cd.answer("status sounder number of tracks", {0, "12"});
        cd.answer("status sounder length track", {0, "180000"});
        cd.queuePositions(c.positions);
        testing::QueuedNotifier notices;
        MusicPlayer cdPlayer(order, sound, layer, reporter, notices, repeat, {5000, 20000, 1});
        cdPlayer.startFromPath(c.path);
        std::uintptr_t token = 0;
        ASSERT_TRUE(notices.next(token, 30000)) << c.path;
        const std::string track = c.path[8] == '0' ? "5" : "12";
        // Closed by the thread before its notice: the next entry may open at once.
        const std::vector<std::string> expected = {
            "open cdaudio alias sounder shareable wait",
            "status sounder number of tracks wait",
            "set sounder time format ms wait",
            "status sounder length track " + track + " wait",
            "set sounder time format tmsf",
            c.play,
            "stop sounder",
            "close sounder wait",
        };
        EXPECT_EQ(cd.commandsWithoutPolls(), expected) << c.path;
        const auto all = cd.commands();
        EXPECT_EQ(std::count(all.begin(), all.end(), "status sounder position wait"), c.polls);
        // MCI refuses a device opened on another thread: all of them on one.
        EXPECT_EQ(cd.threadsPerDevice(), std::vector<std::size_t>{1}) << c.path;
        cdPlayer.handleEndNotice(token);
        EXPECT_FALSE(cdPlayer.isPlaying());
        // A second notice for the same entry changes nothing.
        const std::size_t before = cd.commands().size();
        cdPlayer.handleEndNotice(token);
        EXPECT_EQ(cd.commands().size(), before);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MusicPlayerTest, MediaFileCommandsEndAndStop) {
    mci.answer("status sounder length", {0, "3000"});
    // The second entry stays short of its end (the last position holds):
    // stop it by hand.
    mci.queuePositions({"0", "1500", "3000", "10"});
    repeat = false;
    playList({"C:\\media\\song.wav", "C:\\media\\song.mid"});
    pumpNotices(1);
    ASSERT_TRUE(eventually([&] {
        const auto commands = mci.commands();
        return std::count(commands.begin(), commands.end(), "play sounder notify") == 2;
    }));
    player->stopCurrent();
    const std::vector<std::string> expected = {
        "open \"C:\\media\\song.wav\" alias sounder wait",
        "set sounder time format ms wait",
        "status sounder length wait",
        "play sounder notify",
        // At its length, the device tells whether it has played it out.
        "status sounder mode wait",
        "stop sounder",
        "close sounder wait",
        "open \"C:\\media\\song.mid\" alias sounder wait",
        "set sounder time format ms wait",
        "status sounder length wait",
        "play sounder notify",
        "stop sounder wait",
        "close sounder wait",
    };
    EXPECT_EQ(mci.commandsWithoutPolls(), expected);
    EXPECT_EQ(mci.threadsPerDevice(), (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MusicPlayerTest, AFileMciCannotPlaceGoesToTheMediaDevice) {
    // No device of MCI's own for the extension: the one of the system's
    // media layer.
    const std::string path = folder + "/song.flac";
    std::ofstream(path) << "fLaC and what a FLAC file holds";
    mci.answer("open \"" + path + "\" alias", {MciStrings::kExtensionNotFound, ""});
    mci.answer("status sounder length", {0, "3000"});
    // That device's position falls back to 0 once it has played the file.
    mci.queuePositions({"1500", "0"});
    player->startFromPath(path.c_str());
    pumpNotices(1);
    const std::vector<std::string> expected = {
        "open \"" + path + "\" alias sounder wait",
        "open \"" + path + "\" type mpegvideo alias sounder wait",
        "set sounder time format ms wait",
        "status sounder length wait",
        "play sounder notify",
        "status sounder mode wait",
        "stop sounder",
        "close sounder wait",
    };
    EXPECT_EQ(mci.commandsWithoutPolls(), expected);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MusicPlayerTest, AFileNameNeverChangesWhatTheOpenSays) {
    // MCI reads an open's name up to its first '!' as a device type: a path
    // holding one is named behind its own type, so the whole path stays the
    // file. A quote would end the name: no open at all.
    const struct {
        const char* name;
        const char* named;  // before the path in the open; null: not opened
    } cases[] = {
        {"say \"hi\" alias x.wav", nullptr},
        {"with  two spaces.wav", ""},
        {"Wow!.wav", "waveaudio!"},
        {"a!b!.MID", "sequencer!"},
        {"live! at home.flac", "mpegvideo!"},
    };
    std::vector<std::string> entries;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        std::ofstream(path) << "fLaC and what a FLAC file holds";
        entries.push_back(path);
        if (c.named != nullptr) {
            expected.push_back("open \"" + std::string(c.named) + path + "\" alias sounder wait");
        }
    }
    mci.answer("status sounder length", {0, "3000"});
    mci.queuePositions({"3000"});
    playList(entries);
    playToEnd();
    std::vector<std::string> opens;
    for (const std::string& command : mci.commands()) {
        if (command.rfind("open ", 0) == 0) opens.push_back(command);
    }
    EXPECT_EQ(opens, expected);
    EXPECT_EQ(captions(), std::vector<std::string>{"Error opening multimedia file"});
}

// A media entry that fails, wherever, is told once with MCI's text under
// the step's caption and skipped: the next entry plays.
TEST_F(MusicPlayerTest, MciErrorsShowMciTextUnderTheStepsCaptionAndTheNextEntryPlays) {
    const struct {
        const char* failing;
        const char* path;
        const char* caption;
    } cases[] = {
        {"open cdaudio", "Track3.cda", "Error opening CD audio device"},
        {"status sounder number of tracks", "Track3.cda", "Error getting number of CD tracks"},
        {"set sounder time format ms", "Track3.cda", "Error setting CD time format to ms"},
        {"status sounder length track", "Track3.cda", "Error getting length of track"},
        {"set sounder time format tmsf", "Track3.cda", "Error setting time format to tmsf"},
        {"open \"", "x.wav", "Error opening multimedia file"},
        {"set sounder time format ms", "x.wav", "Error setting time format to ms"},
        {"status sounder length", "x.wav", "Error getting length of multimedia file"},
        {"play sounder", "x.wav", "Could not play"},
        {"status sounder position", "x.wav", "Could not get position"},
        {"stop sounder", "x.wav", "Could not stop device at end"},
        // A CD track whose play fails says nothing of it; the poll then fails.
        {"play sounder", "Track3.cda", "Could not get position"},
    };
    for (const auto& c : cases) {
        testing::FakeMciLayer layer;
        testing::FakeMci& failing = layer.mci();
        failing.answer(c.failing, {MciStrings::kDeviceNotReady, ""});
        failing.answer("status sounder number of tracks", {0, "12"});
        failing.answer("status sounder length", {0, "180000"});
        if (std::string(c.failing) == "play sounder" && c.path[0] == 'T') {
            failing.answer("status sounder position", {MciStrings::kDeviceNotReady, ""});
        } else if (std::string(c.failing) != "status sounder position") {
            failing.queuePositions({"180000"});
        }
        testing::LockedMessageBox shown;
        MessageBoxReporter told(shown);
        testing::QueuedNotifier notices;
        auto device = std::make_shared<testing::FakeSoundOutput>();
        MusicPlayer p(order, device, layer, told, notices, repeat, {5000, 20000, 1});
        order.lists["two.lst"] = {c.path, kLayer1};
        p.startFromPath("two.lst");
        ASSERT_TRUE(playOut(p, notices)) << c.caption;
        const auto boxes = shown.shown();
        ASSERT_EQ(boxes.size(), 1u) << c.caption;
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, "MCI error 276");
        EXPECT_EQ(boxes[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(device->played(), devicePcm(kLayer1)) << c.caption;
        // The device was closed on the thread that opened it.
        const auto commands = failing.commands();
        EXPECT_EQ(commands.back(), "close sounder wait") << c.caption;
        EXPECT_EQ(failing.threadsPerDevice(), std::vector<std::size_t>{1}) << c.caption;
    }
}

TEST_F(MusicPlayerTest, AMediaEntryThatIsNoFileIsRefusedWithoutAnOpen) {
    // A pipe under a wave file's name would hold whoever opens it.
    const std::string pipe = folder + "/song.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string subfolder = folder + "/album.wav";
    fs::create_directory(subfolder);
    playList({pipe, subfolder, kLayer1});
    playToEnd();
    EXPECT_TRUE(mci.commands().empty());
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Error opening multimedia file");
    EXPECT_EQ(shown[0].text, "Not a regular file: " + pipe);
    EXPECT_EQ(shown[1].text, "Is a folder: " + subfolder);
    EXPECT_EQ(sound->played(), devicePcm(kLayer1));
}

TEST_F(MusicPlayerTest, AFileWithoutMpegAudioGoesToTheMediaLayerAndIsToldAsTheDecoderSees) {
    // Not a container the media layer names, no frames: the media layer
    // tries it, and when it cannot play it either, the decoder's finding says why.
    const std::string notes = textFile("notes.txt.song");
    mci.answer("open \"" + notes + "\"", {296, ""});  // MCIERR_INVALID_FILE
    playList({notes, kLayer1});
    playToEnd();
    const auto commands = mci.commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "open \"" + notes + "\" alias sounder wait");
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No header found!");
    EXPECT_EQ(shown[0].caption, "File format error");
    EXPECT_EQ(sound->played(), devicePcm(kLayer1));
}

TEST_F(MusicPlayerTest, QuoteInAPathNeverReachesMci) {
    playList({"C:\\a\" alias x wait\".wav", kLayer1});
    playToEnd();
    for (const std::string& command : mci.commands()) {
        EXPECT_EQ(command.find("open"), std::string::npos) << command;
    }
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, "Error opening multimedia file");
    EXPECT_EQ(messages.shown()[0].text, "MCI error 275");
    EXPECT_EQ(sound->played(), devicePcm(kLayer1));
}

TEST_F(MusicPlayerTest, OverlongCdTrackNumberFailsTheEntry) {
    playList({"D:\\Track123456789.cda", kLayer1});
    playToEnd();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].caption, "Error opening CD audio device");
    EXPECT_EQ(messages.shown()[0].text, "MCI error 282");
    EXPECT_EQ(sound->played(), devicePcm(kLayer1));
}

}  // namespace
}  // namespace zenlith
