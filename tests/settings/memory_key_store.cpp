#include "tests/settings/memory_key_store.h"

namespace zenlith::testing {

std::vector<std::optional<StoredData>> MemoryKeyStore::read(StoreKey key,
                                                            std::span<const ValueRequest> wanted) {
    Call call{false, key, {}};
    std::vector<std::optional<StoredData>> found(wanted.size());
    const auto values = keys.find(key);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        call.names.emplace_back(wanted[i].name);
        std::vector<std::uint8_t> data;
        if (const auto raw = rawProductValues.find(wanted[i].name);
            key == StoreKey::Product && raw != rawProductValues.end()) {
            data = raw->second;
        } else if (values == keys.end() || values->second.count(wanted[i].name) == 0) {
            continue;
        } else {
            data = encodeStoredData(values->second.at(wanted[i].name));
        }
        found[i] = decodeStoredData(wanted[i].kind, data.data(), data.size());
    }
    calls.push_back(std::move(call));
    return found;
}

StoreError MemoryKeyStore::write(StoreKey key, std::span<const StoredValue> values) {
    Call call{true, key, {}};
    for (const StoredValue& value : values) call.names.emplace_back(value.name);
    calls.push_back(std::move(call));
    if (failWrites) return failWrites;
    for (const StoredValue& value : values) keys[key][value.name] = value.data;
    return {};
}

void MemoryKeyStore::putNumber(StoreKey key, const std::string& name, std::uint32_t number) {
    keys[key][name] = static_cast<std::int32_t>(number);
}

void MemoryKeyStore::putText(StoreKey key, const std::string& name, const std::string& text) {
    keys[key][name] = text;
}

std::optional<StoredData> MemoryKeyStore::value(const std::string& name) const {
    const auto values = keys.find(StoreKey::Product);
    if (values == keys.end()) return std::nullopt;
    const auto value = values->second.find(name);
    if (value == values->second.end()) return std::nullopt;
    return value->second;
}

std::size_t MemoryKeyStore::productValueCount() const {
    const auto values = keys.find(StoreKey::Product);
    return values == keys.end() ? 0 : values->second.size();
}

}  // namespace zenlith::testing
