#include "player/wave_out_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/player/fake_sound_output.h"

namespace zenlith {
namespace {

using Clock = std::chrono::steady_clock;

// What the sink tells of its device, in order.
class RecordingWatcher final : public SoundWatcher {
  public:
    void soundFailed(SoundError error) override {
        add(error == SoundError::DeviceLost ? "lost" : "no device");
    }
    void soundPlays() override { add("plays"); }
    std::vector<std::string> events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    void add(const char* event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

struct HeaderFields {
    std::int32_t layer;
    std::uint32_t versionId;
    std::uint32_t sampleRateIndex;
};

class WaveOutSinkTest : public ::testing::Test {
  protected:
    void setHeader(HeaderFields fields) {
        header.layer = fields.layer;
        header.versionId = fields.versionId;
        header.sampleRateIndex = fields.sampleRateIndex;
    }
    std::unique_ptr<WaveOutSink> makeSink(unsigned channels) {
        return std::make_unique<WaveOutSink>(*sound, channels, header, watcher);
    }
    // Frame f, sample i of channel c carries a value no other sample has.
    static std::int16_t value(unsigned frame, unsigned i, unsigned channel) {
        return static_cast<std::int16_t>((frame * 1152 + i) * 2 + channel);
    }
    static void feedFrame(WaveOutSink& sink, unsigned frame, unsigned samples, unsigned channels) {
        for (unsigned i = 0; i < samples; ++i) {
            for (unsigned c = 0; c < channels; ++c) {
                sink.putSample(static_cast<int>(c), value(frame, i, c));
            }
        }
        sink.endFrame();
    }
    static void expectPcm(const std::vector<std::uint8_t>& bytes, std::size_t at, std::int16_t v) {
        ASSERT_LE(at + 2, bytes.size());
        std::int16_t got = 0;
        std::memcpy(&got, bytes.data() + at, 2);
        EXPECT_EQ(got, v) << "at byte " << at;
    }

    RecordingWatcher watcher;
    std::shared_ptr<testing::FakeSoundOutput> sound = std::make_shared<testing::FakeSoundOutput>();
    FrameHeader header;
};

TEST_F(WaveOutSinkTest, FormatAndBufferSizeFollowTheFirstFrame) {
    const struct {
        HeaderFields fields;
        unsigned channels;
        std::uint32_t rate;
        std::uint32_t bufferSize;
    } cases[] = {
        {{3, 1, 0}, 2, 44100, 147456},  // MPEG-1 Layer III stereo
        {{2, 1, 1}, 1, 48000, 73728},   // Layer II mono: half of stereo
        {{1, 1, 2}, 2, 32000, 49152},   // Layer I: 384 samples a frame
        {{3, 0, 0}, 2, 22050, 73728},   // half-rate Layer III: 576 samples
        {{0, 1, 0}, 2, 44100, 147456},  // the reserved layer counts as Layer II
    };
    for (const auto& c : cases) {
        setHeader(c.fields);
        auto sink = makeSink(c.channels);
        EXPECT_EQ(sink->bufferSize(), c.bufferSize);
        EXPECT_EQ(sound->lastFormat(), (SoundFormat{c.rate, c.channels}));
        EXPECT_EQ(sound->openDevices(), 1);
        sink.reset();
    }
    EXPECT_EQ(sound->openDevices(), 0);
}

TEST_F(WaveOutSinkTest, DrainPlaysEverySampleInOrderAndNothingMore) {
    const struct {
        unsigned frames;
        unsigned channels;
        std::vector<std::uint32_t> writes;  // lengths as they reach the device
    } cases[] = {
        {10, 2, {46080}},          {40, 2, {147456, 36864}},
        {64, 2, {147456, 147456}}, {100, 2, {147456, 147456, 147456, 18432}},
        {33, 1, {73728, 2304}},
    };
    for (const auto& c : cases) {
        auto device = std::make_shared<testing::FakeSoundOutput>();
        setHeader({3, 1, 0});
        {
            WaveOutSink sink(*device, c.channels, header, watcher);
            for (unsigned f = 0; f < c.frames; ++f) {
                feedFrame(sink, f, 1152, c.channels);
                // A buffer is written once 32 frames are in it.
                EXPECT_EQ(device->writtenLengths().size(), (f + 1) / 32) << c.frames;
            }
        }
        EXPECT_EQ(device->writtenLengths(), c.writes) << c.frames;
        const std::vector<std::uint8_t> played = device->played();
        const std::size_t frameBytes = 1152u * 2 * c.channels;
        // The last sample ends the stream: no padding.
        ASSERT_EQ(played.size(), c.frames * frameBytes);
        for (unsigned f = 0; f < c.frames; f += 7) {
            for (unsigned i : {0u, 1151u}) {
                for (unsigned ch = 0; ch < c.channels; ++ch) {
                    expectPcm(played, f * frameBytes + (i * c.channels + ch) * 2, value(f, i, ch));
                }
            }
        }
        EXPECT_EQ(device->cutBytes(), 0u) << c.frames;
        const auto calls = device->calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "drain"), 1) << c.frames;
        EXPECT_EQ(calls.back(), "close") << c.frames;
        EXPECT_EQ(device->openDevices(), 0);
    }
}

TEST_F(WaveOutSinkTest, InterruptEndsEveryWaitAtOnce) {
    const struct {
        const char* wait;
        bool hold;  // the device keeps every write unheard
        unsigned frames;
        bool drain;
    } cases[] = {
        {"for room on the device", true, 96, false},
        {"for the drain", false, 40, true},
    };
    for (const auto& c : cases) {
        auto device = std::make_shared<testing::FakeSoundOutput>();
        device->setHold(c.hold);
        device->playMs = 60000;
        setHeader({3, 1, 0});
        {
            WaveOutSink sink(*device, 2, header, watcher);
            std::atomic<bool> waiting{false};
            std::atomic<bool> drained{true};
            std::thread feeder([&] {
                for (unsigned f = 0; f < c.frames; ++f) {
                    if (f == c.frames - 1) waiting = true;
                    feedFrame(sink, f, 1152, 2);
                }
                waiting = true;
                if (c.drain) drained = sink.drain();
            });
            while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto start = Clock::now();
            sink.interrupt();
            feeder.join();
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << c.wait;
            EXPECT_FALSE(c.drain && drained) << c.wait;
        }
        const auto calls = device->calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "stop"), calls.end()) << c.wait;
        EXPECT_EQ(calls.back(), "close") << c.wait;
        EXPECT_LT(device->played().size(), c.frames * 1152u * 4) << c.wait;
    }
}

TEST_F(WaveOutSinkTest, StopDropsQueuedAudioAtOnce) {
    setHeader({3, 1, 0});
    sound->setHold(true);  // the device never plays by itself
    const auto start = Clock::now();
    {
        WaveOutSink sink(*sound, 2, header, watcher);
        for (unsigned f = 0; f < 70; ++f) feedFrame(sink, f, 1152, 2);
        sink.setStopping();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    const auto calls = sound->calls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "drain"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "stop"), calls.end());
    EXPECT_EQ(calls.back(), "close");
    EXPECT_TRUE(sound->played().empty());
    EXPECT_EQ(sound->openDevices(), 0);
}

TEST_F(WaveOutSinkTest, SlotsAndSinglesWriteTheSameBytes) {
    setHeader({2, 1, 0});
    for (const unsigned channels : {1u, 2u}) {
        auto bySample = std::make_shared<testing::FakeSoundOutput>();
        auto bySlot = std::make_shared<testing::FakeSoundOutput>();
        {
            WaveOutSink a(*bySample, channels, header, watcher);
            WaveOutSink b(*bySlot, channels, header, watcher);
            for (unsigned f = 0; f < 3; ++f) {
                for (unsigned s = 0; s < 36; ++s) {
                    for (unsigned c = 0; c < channels; ++c) {
                        std::int16_t samples[32];
                        for (unsigned i = 0; i < 32; ++i) {
                            samples[i] = value(f, s * 32 + i, c);
                            a.putSample(static_cast<int>(c), samples[i]);
                        }
                        b.putSlot(static_cast<int>(c), samples);
                    }
                }
                a.endFrame();
                b.endFrame();
            }
        }
        EXPECT_EQ(bySample->played(), bySlot->played()) << channels;
        // Mono: each sample advances the write position by 2 bytes.
        if (channels == 1) expectPcm(bySample->played(), 2, value(0, 1, 0));
    }
}

TEST_F(WaveOutSinkTest, GrowingFramesNeverOverrunTheBuffer) {
    setHeader({1, 1, 0});  // Layer I first: buffers sized for 384 samples a frame
    {
        WaveOutSink sink(*sound, 2, header, watcher);
        feedFrame(sink, 0, 384, 2);
        for (unsigned f = 1; f < 80; ++f) feedFrame(sink, f, 1152, 2);
    }
    const std::vector<std::uint8_t> played = sound->played();
    ASSERT_EQ(played.size(), (384u + 79u * 1152u) * 4);
    expectPcm(played, 383 * 4, value(0, 383, 0));
    expectPcm(played, 384 * 4, value(1, 0, 0));
    expectPcm(played, (384 + 78 * 1152 + 1151) * 4 + 2, value(79, 1151, 1));
}

// Without a device the music goes on in its own time, unheard; the device
// is tried again at most once a second, and sound comes back with the first
// whole buffer after it opens.
TEST_F(WaveOutSinkTest, WithoutADeviceTheSoundGoesOnInTimeUntilItIsBack) {
    const struct {
        const char* name;
        bool opensAtFirst;
    } cases[] = {{"no device at the start", false}, {"a device that goes away", true}};
    setHeader({1, 1, 1});  // Layer I at 48 kHz: a buffer of 32 frames is 256 ms
    constexpr unsigned kFrame = 384;
    constexpr unsigned kBufferBytes = 32 * kFrame * 4;
    for (const auto& c : cases) {
        auto device = std::make_shared<testing::FakeSoundOutput>();
        RecordingWatcher events;
        device->failOpen = !c.opensAtFirst;
        WaveOutSink sink(*device, 2, header, events);
        unsigned frame = 0;
        const auto feedBuffer = [&] {
            for (unsigned f = 0; f < 32; ++f) feedFrame(sink, frame++, kFrame, 2);
        };
        if (c.opensAtFirst) {
            feedBuffer();
            feedBuffer();
            const auto until = Clock::now() + std::chrono::seconds(30);
            while (device->played().size() < 2 * kBufferBytes && Clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The sound server ends, and is not there for a while.
            device->loseStreams();
            device->failOpen = true;
        }
        const unsigned before = frame;
        const auto start = Clock::now();
        for (int b = 0; b < 5; ++b) feedBuffer();
        // Five buffers of 256 ms, at most one of them ahead of their time.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900)) << c.name;
        const auto opens = [&] {
            const auto calls = device->calls();
            return std::count(calls.begin(), calls.end(), "open");
        };
        const auto tries = opens() - 1;
        EXPECT_LE(tries, 1 + (Clock::now() - start) / WaveOutSink::kRetryMs) << c.name;
        device->failOpen = false;
        const std::size_t heardBefore = c.opensAtFirst ? 2 * kBufferBytes : 0;
        ASSERT_LE(device->played().size(), heardBefore) << c.name;
        // Back within a try and a buffer.
        for (int b = 0; b < 12 && device->openCount() < (c.opensAtFirst ? 2 : 1); ++b) {
            feedBuffer();
        }
        const unsigned reopenedAt = frame;
        feedBuffer();
        ASSERT_TRUE(sink.drain()) << c.name;
        EXPECT_EQ(events.events(),
                  (c.opensAtFirst ? std::vector<std::string>{"plays", "lost", "plays"}
                                  : std::vector<std::string>{"no device", "plays"}))
            << c.name;
        // What is heard: the buffers before the loss, then whole buffers from
        // the one after the device came back to the end.
        const std::vector<std::uint8_t> played = device->played();
        ASSERT_GE(played.size(), heardBefore + kBufferBytes) << c.name;
        ASSERT_EQ((played.size() - heardBefore) % kBufferBytes, 0u) << c.name;
        const unsigned firstBack = frame - static_cast<unsigned>((played.size() - heardBefore) / (kFrame * 4));
        EXPECT_GT(firstBack, before) << c.name;
        EXPECT_LE(firstBack, reopenedAt) << c.name;
        expectPcm(played, heardBefore, value(firstBack, 0, 0));
        expectPcm(played, played.size() - 2, value(frame - 1, kFrame - 1, 1));
    }
}

}  // namespace
}  // namespace zenlith
