#pragma once

#include <string>

#include "platform/sound_output.h"

namespace zenlith {

// Sound through ALSA, every call on the stream's own thread, none of them
// waiting for the device: a wait for room, for the sound to be heard or
// for an interrupt is a poll of the PCM's descriptors and a wake-up of its
// own. The PCM is "default" unless the environment variable
// ZENLITH_ALSA_DEVICE names another (for example
// "file:FILE=/tmp/out.raw,FORMAT=raw" to capture what is played).
class AlsaSoundOutput final : public SoundOutput {
  public:
    static constexpr const char* kDeviceVariable = "ZENLITH_ALSA_DEVICE";

    // Quiets ALSA's own error messages: the player says what went wrong.
    explicit AlsaSoundOutput(std::string deviceName);
    // The device named by the environment, else "default".
    static std::string deviceFromEnvironment();

    Opened open(const SoundFormat& format) override;

  private:
    std::string deviceName_;
};

}  // namespace zenlith
