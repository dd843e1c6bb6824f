/*
 * Puts the key store interface on top of the current user's registry. The class keeps no record of
 * the keys it hands out, so the caller must return each one through closeKey.
 */
#pragma once

#include "platform/key_store.h"

namespace zenlith {

// The key store as the registry under HKEY_CURRENT_USER.
class RegistryStore final : public KeyStore {
  public:
    Result openKey(const char* subKey, Access access, KeyHandle& key) override;
    Result createKey(const char* subKey, KeyHandle& key) override;
    Result queryValue(KeyHandle key, const char* name, std::uint32_t& type, void* data,
                      std::uint32_t& size) override;
    Result setValue(KeyHandle key, const char* name, std::uint32_t type, const void* data,
                    std::uint32_t size) override;
    Result closeKey(KeyHandle key) override;
};

}  // namespace zenlith
