#pragma once

#include <cstdint>

namespace zenlith {

// Carries the end of an entry (a medium that MCI has played to its end, an
// MPEG file read to its end, its sound played out) from the playback thread
// to the thread that drives the player (the saver window's message queue, or
// the command-line player's loop), which then calls
// MusicPlayer::handleEndNotice(token).
class EntryEndNotifier {
  public:
    virtual void postEntryEnded(std::uintptr_t token) = 0;

  protected:
    ~EntryEndNotifier() = default;
};

}  // namespace zenlith
