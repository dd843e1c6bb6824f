#pragma once

#include <span>

namespace zenlith {

// One texture image built into the executable, from begin up to end.
struct EmbeddedTexture {
    int identifier;
    const unsigned char* begin;
    const unsigned char* end;
};

// Every texture the resource generator makes; defined by the source it
// writes.
extern const std::span<const EmbeddedTexture> kEmbeddedTextures;

}  // namespace zenlith
