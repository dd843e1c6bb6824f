#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace zenlith {

// The keys the product keeps named values under, for the current user.
enum class StoreKey {
    Product,      // the product's own settings
    SystemSaver,  // the system's screen-saver settings ("Password Delay")
};

// The key as the registry names it; the Linux settings file names its
// section so.
constexpr const char* storeKeyPath(StoreKey key) {
    return key == StoreKey::Product ? "Software\\Corvane\\Zenlith GL Saver"
                                    : "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
}

// A value: a 32-bit number or a text (UTF-8).
using StoredData = std::variant<std::int32_t, std::string>;
enum class ValueKind { Number, Text };

struct ValueRequest {
    const char* name;
    ValueKind kind;
};

struct StoredValue {
    const char* name;
    StoredData data;
};

// Why a change was not stored, with the store's own words where it has them.
struct StoreError {
    enum class Fault {
        None,
        AccessDenied,  // the system refuses this user the change
        Unreadable,    // what is stored cannot be read, so it is not written over
        WriteFailed,   // anything else on the way (a full disc)
    };
    Fault fault = Fault::None;
    std::string reason;  // e.g. "/home/me/.config/zenlith2/settings.ini: No space left on device"

    explicit operator bool() const { return fault != Fault::None; }
};

// The product's settings storage: the registry on Windows, a settings file
// on Linux. Names ignore ASCII case, as the registry's do.
class KeyStore {
  public:
    virtual ~KeyStore() = default;

    // One answer per request, in its order; none for a value, or a key,
    // that is not there. The stored type is not looked at: a number is the
    // value's data read through four bytes, little-endian (longer data is
    // none), a text its data up to the first NUL.
    virtual std::vector<std::optional<StoredData>> read(StoreKey key,
                                                        std::span<const ValueRequest> wanted) = 0;
    // Stores the values in the key, which is made when missing, as one
    // change; a number as a 32-bit number, a text as a text.
    virtual StoreError write(StoreKey key, std::span<const StoredValue> values) = 0;
};

// How a store that keeps raw data reads and writes a value: a number as its
// four bytes, little-endian; a text as its bytes and a NUL.
std::optional<StoredData> decodeStoredData(ValueKind kind, const std::uint8_t* data,
                                           std::size_t size);
std::vector<std::uint8_t> encodeStoredData(const StoredData& data);

}  // namespace zenlith
