#include "platform/linux/alsa/alsa_wave_out.h"

#include <cstdlib>

#include "platform/linux/alsa/alsa_wave_out_device.h"

namespace zenlith {

std::string AlsaWaveOut::deviceFromEnvironment() {
    const char* name = std::getenv(kDeviceVariable);
    return name != nullptr && name[0] != '\0' ? name : "default";
}

std::unique_ptr<WaveOutDevice> AlsaWaveOut::open(const PcmFormat& format, WaveOutCallback& callback,
                                                 WaveOutResult& result) {
    if (format.formatTag != 1 || format.bitsPerSample != 16 || format.channels < 1 ||
        format.channels > 2 || format.samplesPerSecond == 0) {
        result = WaveOutResult::kBadFormat;
        return nullptr;
    }
    return AlsaWaveOutDevice::open(deviceName_, format, callback, result);
}

}  // namespace zenlith
