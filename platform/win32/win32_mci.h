/*
 * Declares the Mci implementation that passes command strings and error lookups to the Windows
 * multimedia system.
 */
#pragma once

#include "platform/mci.h"

namespace zenlith {

// MCI itself.
class Win32Mci final : public Mci {
  public:
    std::uint32_t sendString(const char* command, char* reply, std::uint32_t replySize) override;
    bool errorString(std::uint32_t error, char* text, std::uint32_t textSize) override;
};

}  // namespace zenlith
