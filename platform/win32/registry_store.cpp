#include "platform/win32/registry_store.h"

#include <windows.h>

namespace zenlith {
namespace {

HKEY toHkey(KeyStore::KeyHandle key) {
    return reinterpret_cast<HKEY>(key);
}

KeyStore::Result toResult(LONG status) {
    return static_cast<KeyStore::Result>(status);
}

}  // namespace

KeyStore::Result RegistryStore::openKey(const char* subKey, Access access, KeyHandle& key) {
    HKEY opened = nullptr;
    const REGSAM sam = access == Access::Read ? KEY_READ : KEY_READ | KEY_WRITE;
    const LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, sam, &opened);
    key = status == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(opened) : kNoKey;
    return toResult(status);
}

KeyStore::Result RegistryStore::createKey(const char* subKey, KeyHandle& key) {
    HKEY opened = nullptr;
    const LONG status =
        RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    key = status == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(opened) : kNoKey;
    return toResult(status);
}

KeyStore::Result RegistryStore::queryValue(KeyHandle key, const char* name, std::uint32_t& type,
                                           void* data, std::uint32_t& size) {
    DWORD valueType = 0;
    DWORD valueSize = size;
    const LONG status = RegQueryValueExA(toHkey(key), name, nullptr, &valueType,
                                         static_cast<BYTE*>(data), &valueSize);
    type = valueType;
    size = valueSize;
    return toResult(status);
}

KeyStore::Result RegistryStore::setValue(KeyHandle key, const char* name, std::uint32_t type,
                                         const void* data, std::uint32_t size) {
    return toResult(
        RegSetValueExA(toHkey(key), name, 0, type, static_cast<const BYTE*>(data), size));
}

KeyStore::Result RegistryStore::closeKey(KeyHandle key) {
    return toResult(RegCloseKey(toHkey(key)));
}

}  // namespace zenlith
