/*
 * Declares the waveOut device behind the portable interface. openDevice() comes first, since the
 * other calls work on the handle it stores; finished buffers return through the static deviceProc
 * to the callback given at construction.
 */
#pragma once

#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

#include "platform/wave_out.h"

namespace zenlith {

// One open waveOut device. Each WaveHeader carries its WAVEHDR in deviceData.
class Win32WaveOutDevice final : public WaveOutDevice {
  public:
    explicit Win32WaveOutDevice(WaveOutCallback& callback) : callback_(callback) {}
    ~Win32WaveOutDevice() override;
    // A copy would close the same handle twice, and the system knows the object by its address.
    Win32WaveOutDevice(const Win32WaveOutDevice&) = delete;
    Win32WaveOutDevice& operator=(const Win32WaveOutDevice&) = delete;

    WaveOutResult openDevice(const PcmFormat& format);
    WaveOutResult prepare(WaveHeader& header) override;
    WaveOutResult write(WaveHeader& header) override;
    WaveOutResult reset() override;
    WaveOutResult unprepare(WaveHeader& header) override;
    WaveOutResult close() override;
    WaveOutResult position(std::uint32_t& samples) override;

  private:
    static void CALLBACK deviceProc(HWAVEOUT device, UINT message, DWORD_PTR instance,
                                    DWORD_PTR first, DWORD_PTR second);
    static WAVEHDR& nativeHeader(WaveHeader& header);

    // Not owned; it must outlive the open device, which calls it as buffers finish.
    WaveOutCallback& callback_;
    HWAVEOUT device_ = nullptr;
    std::uint32_t blockAlign_ = 4;
};

}  // namespace zenlith
