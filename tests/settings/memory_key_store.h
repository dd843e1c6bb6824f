#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/key_store.h"

namespace zenlith::testing {

// A key store in memory that behaves like the registry for the calls the
// product makes, logs every call and can be told to fail.
class MemoryKeyStore final : public KeyStore {
  public:
    struct Value {
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
    };
    struct Call {
        std::string operation;  // "open", "create", "query", "set", "close"
        std::string key;
        std::string name;
        Access access = Access::Read;
    };

    Result openKey(const char* subKey, Access access, KeyHandle& key) override;
    Result createKey(const char* subKey, KeyHandle& key) override;
    Result queryValue(KeyHandle key, const char* name, std::uint32_t& type, void* data,
                      std::uint32_t& size) override;
    Result setValue(KeyHandle key, const char* name, std::uint32_t type, const void* data,
                    std::uint32_t size) override;
    Result closeKey(KeyHandle key) override;
    std::string failureReason() const override { return failure; }

    void putNumber(const std::string& key, const std::string& name, std::uint32_t number);
    void putText(const std::string& key, const std::string& name, const std::string& text);
    std::size_t openCount() const { return opened_.size(); }

    std::map<std::string, std::map<std::string, Value>> keys;
    std::vector<Call> calls;
    bool failCreate = false;
    std::string failure;  // what failureReason tells

  private:
    std::map<KeyHandle, std::string> opened_;
    KeyHandle next_ = 1;
};

}  // namespace zenlith::testing
