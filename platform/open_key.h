/*
 * Ties a key handle to a scope: opening or creating first drops the key held before, and the
 * destructor drops the last. The store is held by reference, so it must outlive this object.
 */
#pragma once

#include "platform/key_store.h"

namespace zenlith {

// Owns one open key and closes it exactly once.
class OpenKey {
  public:
    explicit OpenKey(KeyStore& store) : store_(store) {}
    ~OpenKey() { close(); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    KeyStore::Result open(const char* subKey, KeyStore::Access access) {
        close();
        return store_.openKey(subKey, access, handle_);
    }
    KeyStore::Result create(const char* subKey) {
        close();
        return store_.createKey(subKey, handle_);
    }
    void close() {
        if (handle_ != KeyStore::kNoKey) store_.closeKey(handle_);
        // Clearing the handle makes a repeated close, or the destructor after one, do nothing.
        handle_ = KeyStore::kNoKey;
    }
    KeyStore& store() { return store_; }
    KeyStore::KeyHandle handle() const { return handle_; }

  private:
    KeyStore& store_;
    KeyStore::KeyHandle handle_ = KeyStore::kNoKey;
};

}  // namespace zenlith
