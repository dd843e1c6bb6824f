/*
 * Creates a device object and opens it for the format; on failure the object is destroyed, the
 * caller gets null and result holds the reason.
 */
#include "platform/win32/win32_wave_out.h"

#include "platform/win32/win32_wave_out_device.h"

namespace zenlith {

std::unique_ptr<WaveOutDevice> Win32WaveOut::open(const PcmFormat& format,
                                                  WaveOutCallback& callback,
                                                  WaveOutResult& result) {
    auto device = std::make_unique<Win32WaveOutDevice>(callback);
    result = device->openDevice(format);
    if (result != WaveOutResult::kNoError) return nullptr;
    return device;
}

}  // namespace zenlith
