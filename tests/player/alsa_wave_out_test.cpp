#include "platform/linux/alsa/alsa_wave_out.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace zenlith {
namespace {

// Counts the returned buffers, in the order they came back.
class DoneLog final : public WaveOutCallback {
  public:
    // The pointer is stored before the count goes up, so whoever reads a count of 3 can rely on
    // the first three entries. This holds for one caller at a time, and for at most 16 buffers per
    // log.
    void bufferDone(WaveHeader& header) override {
        order[count.load()] = &header;
        count.fetch_add(1);
    }
    std::atomic<int> count{0};
    WaveHeader* order[16] = {};
};

class AlsaWaveOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from sharing a file.
        file = "/tmp/zenlith-alsa-" + std::to_string(::getpid()) + ".raw";
        ::unlink(file.c_str());
    }
    void TearDown() override { ::unlink(file.c_str()); }
    // Polls every 2 ms and gives up after 30 seconds, so a buffer that never returns fails the
    // caller's assertion instead of hanging the run.
    static bool waitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Retries only while the device reports that it is still playing; any other result, an error
    // included, ends the loop.
    static void closeDevice(WaveOutDevice& device) {
        while (device.close() == WaveOutResult::kStillPlaying) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string file;
    PcmFormat format;  // 44.1 kHz stereo, 16 bits
};

TEST_F(AlsaWaveOutTest, BuffersReachTheDeviceInOrderAndComeBackDone) {
    AlsaWaveOut waveOut("file:FILE=" + file + ",FORMAT=raw");
    DoneLog done;
    WaveOutResult result = WaveOutResult::kError;
    auto device = waveOut.open(format, done, result);
    ASSERT_TRUE(device) << static_cast<int>(result);
    // 8820 bytes are 2205 stereo frames of 4 bytes, 50 ms at 44.1 kHz.
    std::vector<std::vector<std::uint8_t>> blocks(3, std::vector<std::uint8_t>(8820));
    WaveHeader headers[3];
    for (int b = 0; b < 3; ++b) {
        for (std::size_t i = 0; i < blocks[b].size(); ++i) {
            // Adding b makes the blocks differ, starting with bytes 0, 1 and 2, so blocks written
            // in the wrong order would not match the expected file.
            blocks[b][i] = static_cast<std::uint8_t>(i * 7 + b);
        }
        headers[b].data = blocks[b].data();
        headers[b].bufferLength = static_cast<std::uint32_t>(blocks[b].size());
        // An unprepared header must be refused, and the refusal must leave it fit to be prepared
        // and written right after.
        EXPECT_EQ(device->write(headers[b]), WaveOutResult::kUnprepared);
        ASSERT_EQ(device->prepare(headers[b]), WaveOutResult::kNoError);
        ASSERT_EQ(device->write(headers[b]), WaveOutResult::kNoError);
    }
    ASSERT_TRUE(waitFor([&] { return done.count.load() == 3; }));
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(done.order[b], &headers[b]);
        EXPECT_TRUE(headers[b].flags & WaveHeader::kDone);
        EXPECT_EQ(device->unprepare(headers[b]), WaveOutResult::kNoError);
    }
    // Closed before the file is read, so that the comparison does not run against output still
    // being written.
    closeDevice(*device);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> expected;
    for (const auto& block : blocks) expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(written, expected);
}

TEST_F(AlsaWaveOutTest, PositionCountsTheFramesPlayedSinceTheOpenOrTheReset) {
    AlsaWaveOut waveOut("null");
    DoneLog done;
    WaveOutResult result = WaveOutResult::kError;
    auto device = waveOut.open(format, done, result);
    ASSERT_TRUE(device);
    // Starts at 1 so that the 0 expected below can only come from the call.
    std::uint32_t samples = 1;
    ASSERT_EQ(device->position(samples), WaveOutResult::kNoError);
    EXPECT_EQ(samples, 0u);
    std::vector<std::uint8_t> block(4410 * 4);  // 100 ms each
    WaveHeader headers[3];
    for (WaveHeader& header : headers) {
        header.data = block.data();
        header.bufferLength = static_cast<std::uint32_t>(block.size());
        device->prepare(header);
        device->write(header);
    }
    // The null device plays at once: every frame written counts.
    ASSERT_TRUE(waitFor([&] {
        // The total is 3 * 4410 = 13230 frames; the position counts frames, not bytes or single
        // channel samples.
        return device->position(samples) == WaveOutResult::kNoError && samples == 3 * 4410;
    })) << samples;
    EXPECT_EQ(device->reset(), WaveOutResult::kNoError);
    ASSERT_EQ(device->position(samples), WaveOutResult::kNoError);
    EXPECT_EQ(samples, 0u);
    // A single close is enough, with no retry: after the reset no buffer may still be playing. The
    // device object outlives its handle, so the next call can check the answer given after
    // closing.
    EXPECT_EQ(device->close(), WaveOutResult::kNoError);
    EXPECT_EQ(device->position(samples), WaveOutResult::kInvalidHandle);
}

TEST_F(AlsaWaveOutTest, ResetReturnsEveryQueuedBuffer) {
    AlsaWaveOut waveOut("null");
    DoneLog done;
    WaveOutResult result = WaveOutResult::kError;
    auto device = waveOut.open(format, done, result);
    ASSERT_TRUE(device);
    std::vector<std::uint8_t> block(176400);  // a second of sound each
    WaveHeader headers[4];
    for (WaveHeader& header : headers) {
        header.data = block.data();
        header.bufferLength = static_cast<std::uint32_t>(block.size());
        device->prepare(header);
        device->write(header);
    }
    EXPECT_EQ(device->reset(), WaveOutResult::kNoError);
    // Read without waiting: reset must have handed back all four buffers, played or not, by the
    // time it returns.
    EXPECT_EQ(done.count.load(), 4);
    EXPECT_EQ(device->close(), WaveOutResult::kNoError);
}

TEST_F(AlsaWaveOutTest, UnknownDeviceOrFormatDoesNotOpen) {
    DoneLog done;
    // Preset to success, so the error expected below has to be set by open.
    WaveOutResult result = WaveOutResult::kNoError;
    AlsaWaveOut missing("zenlith_no_such_device");
    EXPECT_FALSE(missing.open(format, done, result));
    EXPECT_EQ(result, WaveOutResult::kBadDevice);
    AlsaWaveOut null("null");
    PcmFormat eightBit = format;
    // Only the sample size differs from the working format, and the null device opens in the tests
    // above, so the refusal is due to the format.
    eightBit.bitsPerSample = 8;
    EXPECT_FALSE(null.open(eightBit, done, result));
    EXPECT_EQ(result, WaveOutResult::kBadFormat);
}

}  // namespace
}  // namespace zenlith
