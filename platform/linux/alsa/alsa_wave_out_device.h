#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/wave_out.h"

namespace zenlith {

// An open ALSA PCM playing queued buffers in order on a thread of its own,
// which reports each as done, the way WOM_DONE does, once all of it has been
// handed to ALSA. Every ALSA call on the PCM is made by that thread, and it
// touches a buffer's bytes only under the device's lock, so that a device
// that hangs inside ALSA (a sound server that stopped answering) can be given
// up: the callers wait for it a bounded time, get their buffers back and go
// on, and the thread ends whenever ALSA lets it.
class AlsaWaveOutDevice final : public WaveOutDevice {
  public:
    // How long a caller waits for the device's thread to open the PCM, to
    // reset it and to close it.
    static constexpr unsigned kOpenAnswerMs = 3000;
    static constexpr unsigned kResetAnswerMs = 500;
    static constexpr unsigned kCloseAnswerMs = 1000;

    // Opens the PCM with the format; null, with result set, when it does not
    // open or does not answer within kOpenAnswerMs.
    static std::unique_ptr<AlsaWaveOutDevice> open(const std::string& name, const PcmFormat& format,
                                                   WaveOutCallback& callback,
                                                   WaveOutResult& result);
    ~AlsaWaveOutDevice() override;
    AlsaWaveOutDevice(const AlsaWaveOutDevice&) = delete;
    AlsaWaveOutDevice& operator=(const AlsaWaveOutDevice&) = delete;

    WaveOutResult prepare(WaveHeader& header) override;
    WaveOutResult write(WaveHeader& header) override;
    WaveOutResult reset() override;
    WaveOutResult unprepare(WaveHeader& header) override;
    WaveOutResult close() override;
    WaveOutResult position(std::uint32_t& samples) override;

    // Shared by the device and its thread; outlives a device given up.
    struct State;

  private:
    AlsaWaveOutDevice(std::shared_ptr<State> state, std::thread thread);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace zenlith
