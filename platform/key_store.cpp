#include "platform/key_store.h"

#include <cstring>

namespace zenlith {

std::optional<StoredData> decodeStoredData(ValueKind kind, const std::uint8_t* data,
                                           std::size_t size) {
    if (kind == ValueKind::Text) {
        const auto* text = reinterpret_cast<const char*>(data);
        const void* nul = size > 0 ? std::memchr(text, '\0', size) : nullptr;
        return std::string(text, nul != nullptr ? static_cast<const char*>(nul) - text : size);
    }
    // Read as through a four-byte buffer: what does not fit is no number.
    if (size > 4) return std::nullopt;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < size; ++i) number |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return static_cast<std::int32_t>(number);
}

std::vector<std::uint8_t> encodeStoredData(const StoredData& data) {
    if (const auto* text = std::get_if<std::string>(&data)) {
        std::vector<std::uint8_t> bytes(text->begin(), text->end());
        bytes.push_back(0);
        return bytes;
    }
    const auto number = static_cast<std::uint32_t>(std::get<std::int32_t>(data));
    return {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
}

}  // namespace zenlith
