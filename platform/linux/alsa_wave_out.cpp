#include "platform/linux/alsa_wave_out.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

#include "platform/linux/alsa_wave_out_device.h"

namespace zenlith {
namespace {

// Enough to ride out a busy moment of the system, short enough to answer a reset quickly.
constexpr unsigned kLatencyUs = 250000;

}  // namespace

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
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, deviceName_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        result = WaveOutResult::kBadDevice;
        return nullptr;
    }
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           format.channels, format.samplesPerSecond, 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        result = WaveOutResult::kBadFormat;
        return nullptr;
    }
    result = WaveOutResult::kNoError;
    return std::make_unique<AlsaWaveOutDevice>(pcm, format.channels * 2u, callback);
}

}  // namespace zenlith
