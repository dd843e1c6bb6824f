/*
 * Looks up a texture by a linear search of the embedded table and returns a view of its bytes, not
 * a copy; an unknown identifier gives an empty span.
 */
#include "resources/embedded_resource_source.h"

#include "resources/embedded_textures.h"

namespace zenlith {

std::span<const std::uint8_t> EmbeddedResourceSource::findTexture(int identifier) {
    for (const EmbeddedTexture& texture : kEmbeddedTextures) {
        if (texture.identifier == identifier) {
            return {reinterpret_cast<const std::uint8_t*>(texture.begin),
                    static_cast<std::size_t>(texture.end - texture.begin)};
        }
    }
    return {};
}

}  // namespace zenlith
