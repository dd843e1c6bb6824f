#pragma once

#include <cstdint>
#include <string>

namespace zenlith {

// A store of keys and typed values under the current user, shaped after the
// registry calls: results are the registry's error codes, value data is raw
// bytes with the size the caller stored. Windows keeps it in the registry,
// Linux in a settings file.
class KeyStore {
  public:
    using KeyHandle = std::uintptr_t;
    static constexpr KeyHandle kNoKey = 0;

    // Results, with the registry's numbers.
    enum Result : std::int32_t {
        kSuccess = 0,
        kFileNotFound = 2,  // no such key or value
        kAccessDenied = 5,
        kInvalidHandle = 6,
        kWriteFault = 29,  // the store could not be saved
        kInvalidParameter = 87,
        kMoreData = 234,  // the buffer is too small; size holds the stored size
    };

    // Value types, with the registry's numbers.
    static constexpr std::uint32_t kTypeString = 1;  // REG_SZ
    static constexpr std::uint32_t kTypeBinary = 3;  // REG_BINARY
    static constexpr std::uint32_t kTypeDword = 4;   // REG_DWORD

    enum class Access { Read, ReadWrite };

    virtual ~KeyStore() = default;

    // Opens an existing key ("Software\Vendor\Product", backslashes).
    virtual Result openKey(const char* subKey, Access access, KeyHandle& key) = 0;
    // Opens the key, creating it and its parents when missing.
    virtual Result createKey(const char* subKey, KeyHandle& key) = 0;
    // Reads a value: type receives its type; size holds the buffer's size on
    // entry and the stored size on return. A null data asks for type and size
    // only; a buffer too small gives kMoreData and copies nothing.
    virtual Result queryValue(KeyHandle key, const char* name, std::uint32_t& type, void* data,
                              std::uint32_t& size) = 0;
    virtual Result setValue(KeyHandle key, const char* name, std::uint32_t type, const void* data,
                            std::uint32_t size) = 0;
    virtual Result closeKey(KeyHandle key) = 0;
    // Why the last change failed, in words, where the store can tell more
    // than its result; empty otherwise.
    virtual std::string failureReason() const { return {}; }
};

}  // namespace zenlith
