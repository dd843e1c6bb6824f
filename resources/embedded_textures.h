#pragma once

namespace zenlith {

// One texture image built into the executable, from begin up to end.
struct EmbeddedTexture {
    int identifier;
    const unsigned char* begin;
    const unsigned char* end;
};

inline constexpr int kEmbeddedTextureCount = 12;
// Defined by the source the resource generator writes.
extern const EmbeddedTexture kEmbeddedTextures[kEmbeddedTextureCount];

}  // namespace zenlith
