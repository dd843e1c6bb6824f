#pragma once

#include <alsa/asoundlib.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/wave_out.h"

namespace zenlith {

// An open ALSA PCM playing queued buffers in order on a thread of its own,
// which reports each as done the way WOM_DONE does. Every ALSA call on the
// PCM is made by that thread, so that reset and close never race a write.
class AlsaWaveOutDevice final : public WaveOutDevice {
  public:
    AlsaWaveOutDevice(snd_pcm_t* pcm, unsigned bytesPerFrame, WaveOutCallback& callback);
    ~AlsaWaveOutDevice() override;
    AlsaWaveOutDevice(const AlsaWaveOutDevice&) = delete;
    AlsaWaveOutDevice& operator=(const AlsaWaveOutDevice&) = delete;

    WaveOutResult prepare(WaveHeader& header) override;
    WaveOutResult write(WaveHeader& header) override;
    WaveOutResult reset() override;
    WaveOutResult unprepare(WaveHeader& header) override;
    WaveOutResult close() override;

  private:
    static constexpr std::size_t kQueueSize = 16;

    void run();
    // Plays one buffer; false when a reset or the end cut it short.
    bool play(const WaveHeader& header);
    void finish(WaveHeader& header);
    void returnQueued();

    snd_pcm_t* pcm_;
    unsigned bytesPerFrame_;
    WaveOutCallback& callback_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<WaveHeader*, kQueueSize> queue_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool resetRequested_ = false;
    bool quit_ = false;
    bool closed_ = false;
    std::thread thread_;
};

}  // namespace zenlith
