#pragma once

#include <cstdint>
#include <span>

namespace zenlith {

// The program's own "TEXTURE" resources, found by their numeric identifier.
// Windows reads them from the executable's resource section; Linux embeds the
// same images in the executable.
class ResourceSource {
  public:
    virtual ~ResourceSource() = default;
    // The resource's bytes, or an empty span when there is no such resource.
    // The bytes stay valid for the life of the process.
    virtual std::span<const std::uint8_t> findTexture(int identifier) = 0;
};

}  // namespace zenlith
