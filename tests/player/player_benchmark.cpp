// Prints what the MP3 thread costs while it plays, and how long a stop takes.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "mpegaudio/file_decoder.h"
#include "player/music_player.h"
#include "tests/player/fake_mci.h"
#include "tests/player/fake_sound_output.h"
#include "tests/player/player_doubles.h"
#include "tests/support/recording_message_box.h"

namespace {

// Adds the user and system time of the whole process, with all its threads. Only the difference of
// two readings means something, and other work done between them is counted too.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Decodes the whole file and divides the PCM size by the bytes of one second: 2 bytes x 2 channels
// x 44100 = 176400 for the stereo file. A file that does not open gives 0.
double audioSeconds(const char* path) {
    zenlith::FileDecoder decoder;
    if (decoder.open(path) != zenlith::StreamError::None) return 0;
    zenlith::testing::PcmCollector collector(decoder.channelCount());
    decoder.decodeInto(collector);
    return static_cast<double>(collector.bytes.size()) /
           (2.0 * decoder.channelCount() * decoder.firstFrame().sampleRate());
}

}  // namespace

int main() {
    using namespace zenlith;
    const char* stereo = ZENLITH_TEST_DATA "/conformance/l3-sin1k0db.bit";  // 44.1 kHz stereo
    const double seconds = audioSeconds(stereo);
    constexpr int kRounds = 20;

    testing::VectorPlayOrder order;
    testing::FakeMciLayer media;
    testing::LockedMessageBox messages;
    MessageBoxReporter reporter(messages);
    testing::QueuedNotifier notifier;
    RepeatFlag repeat{false};
    {
        // The device takes buffers as fast as they come: all the time spent is the thread's.
        std::shared_ptr<testing::FakeSoundOutput> sound =
        std::make_shared<testing::FakeSoundOutput>();
        MusicPlayer player(order, sound, media, reporter, notifier, repeat);
        const double before = cpuSeconds();
        for (int i = 0; i < kRounds; ++i) {
            player.startFromPath(stereo);
            for (std::uintptr_t token = 0; player.isPlaying();) {
                if (notifier.next(token, 1)) player.handleEndNotice(token);
            }
        }
        const double cpu = cpuSeconds() - before;
        std::printf(
            "MP3 thread, 44.1 kHz stereo Layer III: %.3f%% of one core while playing "
            "(%.3f s of processor time for %.1f s of audio)\n",
            100.0 * cpu / (seconds * kRounds), cpu, seconds * kRounds);
    }
    {
        // A device that plays in real time; stop in the middle of the file.
        std::shared_ptr<testing::FakeSoundOutput> sound =
        std::make_shared<testing::FakeSoundOutput>();
        sound->playMs = 836;  // one buffer of 32 frames at 44.1 kHz
        MusicPlayer player(order, sound, media, reporter, notifier, repeat);
        double worst = 0;
        double total = 0;
        constexpr int kStops = 3;
        for (int i = 0; i < kStops; ++i) {
            player.startFromPath(stereo);
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + 250 * i));
            const auto start = std::chrono::steady_clock::now();
            player.stopCurrent();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            worst = ms > worst ? ms : worst;
            total += ms;
        }
        std::printf(
            "stop while playing: %.1f ms on average, %.1f ms at most (a frame decodes in "
            "%.3f ms)\n",
            total / kStops, worst, 1000.0 * seconds / 315.0 / 1250.0);
    }
    return 0;
}
