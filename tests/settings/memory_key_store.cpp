/*
 * Keeps named values in nested maps and answers key store calls from them, so tests need no real
 * store behind the code they check. Opening or creating a key hands out a fresh handle number that
 * leads back to the key's name; query, set and close look that name up first and reject an unknown
 * handle before anything is logged. The functions that put a number or text fill the maps
 * directly, without a handle and without a log entry.
 */
#include "tests/settings/memory_key_store.h"

#include <cstring>

namespace zenlith::testing {

KeyStore::Result MemoryKeyStore::openKey(const char* subKey, Access access, KeyHandle& key) {
    calls.push_back({"open", subKey, "", access});
    // Set before the lookup, so a failed open cannot leave the caller with an old handle.
    key = kNoKey;
    if (keys.find(subKey) == keys.end()) return kFileNotFound;
    key = next_++;
    opened_[key] = subKey;
    return kSuccess;
}

KeyStore::Result MemoryKeyStore::createKey(const char* subKey, KeyHandle& key) {
    calls.push_back({"create", subKey, "", Access::ReadWrite});
    key = kNoKey;
    if (failCreate) return kAccessDenied;
    // The index operator adds an empty key if there is none and leaves the values of an existing
    // one alone.
    keys[subKey];
    key = next_++;
    opened_[key] = subKey;
    return kSuccess;
}

KeyStore::Result MemoryKeyStore::queryValue(KeyHandle key, const char* name, std::uint32_t& type,
                                            void* data, std::uint32_t& size) {
    const auto it = opened_.find(key);
    if (it == opened_.end()) return kInvalidHandle;
    calls.push_back({"query", it->second, name, Access::Read});
    const auto& values = keys[it->second];
    const auto value = values.find(name);
    if (value == values.end()) return kFileNotFound;
    type = value->second.type;
    const auto stored = static_cast<std::uint32_t>(value->second.data.size());
    // With a buffer of 4 bytes and 6 stored, size becomes 6 and nothing is copied. A null buffer
    // asks only for type and size and succeeds.
    if (data != nullptr && stored > size) {
        size = stored;
        return kMoreData;
    }
    if (data != nullptr && stored > 0) std::memcpy(data, value->second.data.data(), stored);
    size = stored;
    return kSuccess;
}

KeyStore::Result MemoryKeyStore::setValue(KeyHandle key, const char* name, std::uint32_t type,
                                          const void* data, std::uint32_t size) {
    const auto it = opened_.find(key);
    if (it == opened_.end()) return kInvalidHandle;
    calls.push_back({"set", it->second, name, Access::ReadWrite});
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    keys[it->second][name] = Value{type, std::vector<std::uint8_t>(bytes, bytes + size)};
    return kSuccess;
}

KeyStore::Result MemoryKeyStore::closeKey(KeyHandle key) {
    const auto it = opened_.find(key);
    if (it == opened_.end()) return kInvalidHandle;
    calls.push_back({"close", it->second, "", Access::Read});
    opened_.erase(it);
    return kSuccess;
}

void MemoryKeyStore::putNumber(const std::string& key, const std::string& name,
                               std::uint32_t number) {
    // The low byte goes first: 300 (0x12C) is stored as 2C 01 00 00.
    keys[key][name] =
        Value{kTypeDword,
              {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
               static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
}

void MemoryKeyStore::putText(const std::string& key, const std::string& name,
                             const std::string& text) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    // The closing NUL counts in the stored size, so "x.lst" takes 6 bytes.
    data.push_back(0);
    keys[key][name] = Value{kTypeString, data};
}

}  // namespace zenlith::testing
