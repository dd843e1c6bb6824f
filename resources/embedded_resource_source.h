#pragma once

#include "platform/resource_source.h"

namespace zenlith {

// The texture resources as the Linux build carries them: generated at build
// time and embedded in the executable.
class EmbeddedResourceSource final : public ResourceSource {
  public:
    std::span<const std::uint8_t> findTexture(int identifier) override;
};

}  // namespace zenlith
