#include "scene/texture_set.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zenlith {

namespace {

// The largest texture the loader accepts; the resources are all smaller.
constexpr int kMaxTextureSize = 256;
static_assert(TextureSet::kSize <= kMaxTextureSize, "Texture too large");

}  // namespace

void TextureSet::loadTextures(ResourceSource& resources) {
    GLuint names[kSlots] = {};
    glGenTextures(kSlots, names);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int slot = 0; slot < kSlots; ++slot) {
        names_[slot] = names[slot];
        glBindTexture(GL_TEXTURE_2D, names[slot]);

        // Texels the resource does not hold stay black and transparent; a
        // resource shorter than the image is never read past its end.
        std::fill(rgba.begin(), rgba.end(), std::uint8_t{0});
        const std::span<const std::uint8_t> bytes = resources.findTexture(kResourceIds[slot]);
        const std::size_t texels = std::min<std::size_t>(bytes.size(), kResourceBytes) / 3;
        for (std::size_t t = 0; t < texels; ++t) {
            rgba[4 * t + 0] = bytes[3 * t + 0];
            rgba[4 * t + 1] = bytes[3 * t + 1];
            rgba[4 * t + 2] = bytes[3 * t + 2];
            rgba[4 * t + 3] = 255;
        }

        glTexImage2D(GL_TEXTURE_2D, 0, 4, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

}  // namespace zenlith
