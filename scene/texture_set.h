#pragma once

#include <array>

#include "platform/resource_source.h"

namespace zenlith {

// The scene's twelve textures: backgrounds 0 to 7 in slots 0 to 7 and the
// four big-star textures in slots 8 to 11, each filled from a 256 x 256 RGB
// "TEXTURE" resource.
class TextureSet {
  public:
    static constexpr int kSlots = 12;
    static constexpr int kSize = 256;
    static constexpr int kResourceBytes = kSize * kSize * 3;
    static constexpr std::array<int, kSlots> kResourceIds = {1115, 1119, 159,  1142, 1143, 1117,
                                                             1108, 1146, 1134, 1135, 1136, 156};

    // Generates the names and uploads every slot. A missing resource leaves
    // its slot black and fully transparent.
    void loadTextures(ResourceSource& resources);

    unsigned name(int slot) const { return names_[slot]; }

  private:
    std::array<unsigned, kSlots> names_{};
};

}  // namespace zenlith
