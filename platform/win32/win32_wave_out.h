#pragma once

#include "platform/sound_output.h"

namespace zenlith {

// Sound through the wave mapper with a function callback. A stream keeps
// three buffers, each one write of at most 32 frames of the longest MPEG
// audio frames: two on the device while the third fills, playback held back
// until two are full.
class Win32WaveOut final : public SoundOutput {
  public:
    Opened open(const SoundFormat& format) override;
};

}  // namespace zenlith
