#pragma once

#include <string>

#include "platform/wave_out.h"

namespace zenlith {

// Wave-out through ALSA. The PCM name is "default" unless the environment
// variable ZENLITH_ALSA_DEVICE names another (for example
// "file:FILE=/tmp/out.raw,FORMAT=raw" to capture what is played).
class AlsaWaveOut final : public WaveOut {
  public:
    static constexpr const char* kDeviceVariable = "ZENLITH_ALSA_DEVICE";

    explicit AlsaWaveOut(std::string deviceName) : deviceName_(std::move(deviceName)) {}
    // The device named by the environment, else "default".
    static std::string deviceFromEnvironment();

    std::unique_ptr<WaveOutDevice> open(const PcmFormat& format, WaveOutCallback& callback,
                                        WaveOutResult& result) override;

  private:
    std::string deviceName_;
};

}  // namespace zenlith
