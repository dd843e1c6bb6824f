#include "platform/win32/registry_store.h"

#include <windows.h>

#include <string>

#include "platform/win32/win32_text.h"

namespace zenlith {
namespace {

// An open key, closed once.
class RegistryKey {
  public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The value's data as the product reads it: a text in UTF-8 with its NUL,
// anything else as stored. None when it is missing.
std::optional<std::string> queryData(HKEY key, const std::wstring& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (!isText(type)) {
        std::string bytes(size, '\0');
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        bytes.resize(size);
        return bytes;
    }
    std::wstring wide(size / sizeof(wchar_t) + 1, L'\0');
    DWORD wideSize = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(wide.data()),
                         &wideSize) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    wide.resize(wideSize / sizeof(wchar_t));
    while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    return win32::toUtf8(wide) + '\0';
}

LONG setValue(HKEY key, const StoredValue& value) {
    const std::wstring name = win32::toWide(value.name);
    if (const auto* text = std::get_if<std::string>(&value.data)) {
        const std::wstring wide = win32::toWide(*text);
        return RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(wide.c_str()),
                              static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }
    const DWORD number = static_cast<DWORD>(std::get<std::int32_t>(value.data));
    return RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number);
}

StoreError failure(StoreKey key, LONG status) {
    return {status == ERROR_ACCESS_DENIED ? StoreError::Fault::AccessDenied
                                          : StoreError::Fault::WriteFailed,
            std::string("HKEY_CURRENT_USER\\") + storeKeyPath(key) + ": " +
                win32::systemMessage(static_cast<unsigned long>(status))};
}

}  // namespace

// Names and texts are UTF-8 here and UTF-16 in the registry, so that a
// playlist path with any name survives the round trip.
std::vector<std::optional<StoredData>> RegistryStore::read(StoreKey key,
                                                           std::span<const ValueRequest> wanted) {
    std::vector<std::optional<StoredData>> found(wanted.size());
    RegistryKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, win32::toWide(storeKeyPath(key)).c_str(), 0, KEY_READ,
                      opened.out()) != ERROR_SUCCESS) {
        return found;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::optional<std::string> data = queryData(opened.get(), win32::toWide(wanted[i].name));
        if (!data) continue;
        found[i] = decodeStoredData(wanted[i].kind,
                                    reinterpret_cast<const std::uint8_t*>(data->data()),
                                    data->size());
    }
    return found;
}

// Every value is set, in order, whatever an earlier one did; the first
// failure is the answer.
StoreError RegistryStore::write(StoreKey key, std::span<const StoredValue> values) {
    RegistryKey opened;
    const LONG created = RegCreateKeyExW(
        HKEY_CURRENT_USER, win32::toWide(storeKeyPath(key)).c_str(), 0, nullptr,
        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, opened.out(), nullptr);
    if (created != ERROR_SUCCESS) return failure(key, created);
    StoreError error;
    for (const StoredValue& value : values) {
        const LONG status = setValue(opened.get(), value);
        if (status != ERROR_SUCCESS && !error) error = failure(key, status);
    }
    return error;
}

}  // namespace zenlith
