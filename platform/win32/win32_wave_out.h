#pragma once

#include "platform/wave_out.h"

namespace zenlith {

// Wave-out through the wave mapper with a function callback.
class Win32WaveOut final : public WaveOut {
  public:
    std::unique_ptr<WaveOutDevice> open(const PcmFormat& format, WaveOutCallback& callback,
                                        WaveOutResult& result) override;
};

}  // namespace zenlith
