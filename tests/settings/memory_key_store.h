#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/key_store.h"

namespace zenlith::testing {

// A key store in memory that keeps each value's data as the registry does,
// logs every read and write, and can be told to fail its writes.
class MemoryKeyStore final : public KeyStore {
  public:
    struct Call {
        bool write = false;
        StoreKey key = StoreKey::Product;
        std::vector<std::string> names;  // in the order asked or written
    };

    std::vector<std::optional<StoredData>> read(StoreKey key,
                                                std::span<const ValueRequest> wanted) override;
    StoreError write(StoreKey key, std::span<const StoredValue> values) override;

    void putNumber(StoreKey key, const std::string& name, std::uint32_t number);
    void putText(StoreKey key, const std::string& name, const std::string& text);
    // What a value of the product's key holds; none when it is missing.
    std::optional<StoredData> value(const std::string& name) const;
    std::size_t productValueCount() const;

    std::map<StoreKey, std::map<std::string, StoredData>> keys;
    // Data that is neither a number nor a text as the product writes them,
    // read as the store's decoding reads it (a value of five bytes).
    std::map<std::string, std::vector<std::uint8_t>> rawProductValues;
    std::vector<Call> calls;
    StoreError failWrites;  // what every write answers while it is set
};

}  // namespace zenlith::testing
