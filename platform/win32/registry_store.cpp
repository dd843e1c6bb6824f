/*
 * Reads and writes values below HKEY_CURRENT_USER, passing the system's status numbers through as
 * results. Text values are converted on the way, so their sizes are recomputed and always count
 * UTF-8 bytes with the terminating null, while other types pass through as raw bytes. A key from
 * openKey or createKey is an open registry handle and stays open until closeKey.
 */
#include "platform/win32/registry_store.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/win32/win32_text.h"

namespace zenlith {
namespace {

HKEY toHkey(KeyStore::KeyHandle key) {
    return reinterpret_cast<HKEY>(key);
}

KeyStore::Result toResult(LONG status) {
    return static_cast<KeyStore::Result>(status);
}

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

}  // namespace

// Key and value names and text values are UTF-8 here and UTF-16 in the
// registry, so that a playlist path with any name survives the round trip.
KeyStore::Result RegistryStore::openKey(const char* subKey, Access access, KeyHandle& key) {
    HKEY opened = nullptr;
    const REGSAM sam = access == Access::Read ? KEY_READ : KEY_READ | KEY_WRITE;
    const LONG status =
        RegOpenKeyExW(HKEY_CURRENT_USER, win32::toWide(subKey).c_str(), 0, sam, &opened);
    // A failed open leaves kNoKey in the caller's variable, never an old handle.
    key = status == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(opened) : kNoKey;
    return toResult(status);
}

KeyStore::Result RegistryStore::createKey(const char* subKey, KeyHandle& key) {
    HKEY opened = nullptr;
    const LONG status =
        RegCreateKeyExW(HKEY_CURRENT_USER, win32::toWide(subKey).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    key = status == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(opened) : kNoKey;
    return toResult(status);
}

// On input size is the room in data, on output the bytes used or needed. For text, null data only
// asks for the size, and too little room gives kMoreData with nothing copied.
KeyStore::Result RegistryStore::queryValue(KeyHandle key, const char* name, std::uint32_t& type,
                                           void* data, std::uint32_t& size) {
    const std::wstring valueName = win32::toWide(name);
    DWORD valueType = 0;
    DWORD stored = 0;
    // The first query fetches only type and stored size, since the type decides whether a
    // conversion is needed.
    LONG status =
        RegQueryValueExW(toHkey(key), valueName.c_str(), nullptr, &valueType, nullptr, &stored);
    type = valueType;
    if (status != ERROR_SUCCESS) return toResult(status);
    if (!isText(valueType)) {
        DWORD valueSize = size;
        status = RegQueryValueExW(toHkey(key), valueName.c_str(), nullptr, &valueType,
                                  static_cast<BYTE*>(data), &valueSize);
        size = valueSize;
        return toResult(status);
    }
    // The extra character leaves room for an odd byte count. "abcd" with its null is stored as 10
    // bytes, giving 6 characters of room; after trimming 4 remain, and needed is 5.
    std::wstring wide(stored / sizeof(wchar_t) + 1, L'\0');
    DWORD wideSize = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    status = RegQueryValueExW(toHkey(key), valueName.c_str(), nullptr, &valueType,
                              reinterpret_cast<BYTE*>(wide.data()), &wideSize);
    if (status != ERROR_SUCCESS) return toResult(status);
    // Registry text may be stored with no terminating null or with several, so all are dropped and
    // exactly one is added back in the copy.
    wide.resize(wideSize / sizeof(wchar_t));
    while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    const std::string text = win32::toUtf8(wide);
    const std::uint32_t needed = static_cast<std::uint32_t>(text.size() + 1);
    if (data == nullptr) {
        size = needed;
        return kSuccess;
    }
    if (needed > size) {
        size = needed;
        return kMoreData;
    }
    std::memcpy(data, text.c_str(), needed);
    size = needed;
    return kSuccess;
}

KeyStore::Result RegistryStore::setValue(KeyHandle key, const char* name, std::uint32_t type,
                                         const void* data, std::uint32_t size) {
    const std::wstring valueName = win32::toWide(name);
    if (!isText(type) || data == nullptr) {
        return toResult(RegSetValueExW(toHkey(key), valueName.c_str(), 0, type,
                                       static_cast<const BYTE*>(data), size));
    }
    // Callers may count the terminating null in size or not; both store the same value.
    std::string text(static_cast<const char*>(data), size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    const std::wstring wide = win32::toWide(text);
    // The registry wants the size in bytes with the null included: "abc" is stored as 8.
    return toResult(RegSetValueExW(toHkey(key), valueName.c_str(), 0, type,
                                   reinterpret_cast<const BYTE*>(wide.c_str()),
                                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))));
}

KeyStore::Result RegistryStore::closeKey(KeyHandle key) {
    return toResult(RegCloseKey(toHkey(key)));
}

}  // namespace zenlith
