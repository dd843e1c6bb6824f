#include "platform/win32/win32_resource_source.h"

#include <windows.h>

namespace zenlith {

std::span<const std::uint8_t> Win32ResourceSource::findTexture(int identifier) {
    // Resource type names match without regard to case.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(identifier), "texture");
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (loaded == nullptr) return {};
    const void* bytes = LockResource(loaded);
    const DWORD size = SizeofResource(nullptr, found);
    if (bytes == nullptr || size == 0) return {};
    // Resources of the own module stay mapped until the process ends.
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size)};
}

}  // namespace zenlith
