#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "player/entry_end_notifier.h"

namespace zenlith {

// End notices waiting for the thread that drives the player, the way a
// window's message queue holds them. Only one entry plays at a time, so a
// few places are plenty; a full queue drops the oldest notice.
class NoticeQueue final : public EntryEndNotifier {
  public:
    void postEntryEnded(std::uintptr_t token) override;
    // The oldest notice, or false after timeoutMs without one.
    bool next(std::uintptr_t& token, std::uint32_t timeoutMs);
    bool empty() const;

  private:
    static constexpr std::size_t kCapacity = 8;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::array<std::uintptr_t, kCapacity> tokens_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace zenlith
