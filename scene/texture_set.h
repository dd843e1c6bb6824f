#pragma once

#include <array>

#include "platform/resource_source.h"
#include "resources/background_catalogue.h"

namespace zenlith {

// The scene's textures: each background of the catalogue in the slot of its
// number, then the four big-star textures after the last of them, each filled
// from a 256 x 256 RGB "TEXTURE" resource.
class TextureSet {
  public:
    // The big-star groups' textures 1 to 4.
    static constexpr std::array<int, 4> kStarTextures = {1134, 1135, 1136, 156};
    static constexpr int kFirstStarSlot = kBackgroundCount;
    static constexpr int kSlots = kFirstStarSlot + static_cast<int>(kStarTextures.size());
    static constexpr int kSize = 256;
    static constexpr int kResourceBytes = kSize * kSize * 3;
    static constexpr std::array<int, kSlots> kResourceIds = [] {
        std::array<int, kSlots> ids{};
        for (int slot = 0; slot < kBackgroundCount; ++slot) {
            ids[slot] = kBackgrounds[slot].textureResource;
        }
        for (std::size_t star = 0; star < kStarTextures.size(); ++star) {
            ids[kFirstStarSlot + star] = kStarTextures[star];
        }
        return ids;
    }();

    // Generates the names and uploads every slot. A missing resource leaves
    // its slot black and fully transparent.
    void loadTextures(ResourceSource& resources);

    unsigned name(int slot) const { return names_[slot]; }

  private:
    std::array<unsigned, kSlots> names_{};
};

}  // namespace zenlith
