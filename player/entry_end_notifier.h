#pragma once

#include <cstdint>

namespace zenlith {

// Carries the end of an MCI entry from the playback thread to the thread that
// drives the player (the saver window's message queue, or the command-line
// player's loop), which then calls MusicPlayer::handleEndNotice(token).
class EntryEndNotifier {
  public:
    virtual void postEntryEnded(std::uintptr_t token) = 0;

  protected:
    ~EntryEndNotifier() = default;
};

}  // namespace zenlith
