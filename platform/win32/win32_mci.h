#pragma once

#include "platform/media_player.h"
#include "platform/win32/mci_media_player.h"

namespace zenlith {

// MCI itself.
class Win32Mci final : public MciStrings {
  public:
    std::uint32_t sendString(const char* command, char* reply, std::uint32_t replySize) override;
    bool errorString(std::uint32_t error, char* text, std::uint32_t textSize) override;
};

// The media layer of Windows: MCI's devices.
class Win32MediaLayer final : public MediaLayer {
  public:
    std::unique_ptr<MediaPlayer> newPlayer() override;
};

}  // namespace zenlith
