#pragma once

#include "platform/resource_source.h"

namespace zenlith {

// Finds "TEXTURE" resources in the executable's own module.
class Win32ResourceSource final : public ResourceSource {
  public:
    std::span<const std::uint8_t> findTexture(int identifier) override;
};

}  // namespace zenlith
