#pragma once

#include <cstdint>

namespace zenlith {

// The music operations the saver window uses.
class MusicControl {
  public:
    // Stops the music and rewinds the current entry.
    virtual void stopAndRewind() = 0;
    // A media entry ended: the next one starts.
    virtual void entryEnded(std::uintptr_t token) = 0;

  protected:
    ~MusicControl() = default;
};

}  // namespace zenlith
