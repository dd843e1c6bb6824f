#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zenlith {

// Writes an 8-bit RGB PNG from RGBA pixels stored bottom row first, as
// OpenGL reads them back. False with the reason in error on failure.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgbaBottomUp, std::string& error);

}  // namespace zenlith
