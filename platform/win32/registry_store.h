#pragma once

#include "platform/key_store.h"

namespace zenlith {

// The key store as the registry under HKEY_CURRENT_USER: numbers as
// REG_DWORD, texts as REG_SZ.
class RegistryStore final : public KeyStore {
  public:
    std::vector<std::optional<StoredData>> read(StoreKey key,
                                                std::span<const ValueRequest> wanted) override;
    StoreError write(StoreKey key, std::span<const StoredValue> values) override;
};

}  // namespace zenlith
