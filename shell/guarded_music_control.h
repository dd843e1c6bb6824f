#pragma once

#include <cstdint>

#include "shell/music_control.h"

namespace zenlith {

// Keeps the window's music requests from running inside a player operation
// of the same thread. A player operation that shows a message box (a list
// that cannot be read, an entry that does not open) lets the window
// procedure run in the box's message loop; a stop from there would wait for
// the very operation it interrupts, for ever. Such requests are dropped: the
// operation that runs decides the music's state.
class GuardedMusicControl final : public MusicControl {
  public:
    explicit GuardedMusicControl(MusicControl& music) : music_(music) {}

    // One player operation; while it exists, requests are dropped.
    class Call {
      public:
        explicit Call(GuardedMusicControl& guard) : guard_(guard), entered_(!guard.busy_) {
            guard_.busy_ = true;
        }
        ~Call() {
            if (entered_) guard_.busy_ = false;
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        bool entered() const { return entered_; }

      private:
        GuardedMusicControl& guard_;
        bool entered_;
    };

    void stopAndRewind() override {
        const Call call(*this);
        if (call.entered()) music_.stopAndRewind();
    }
    void entryEnded(std::uintptr_t token) override {
        const Call call(*this);
        if (call.entered()) music_.entryEnded(token);
    }
    bool busy() const { return busy_; }

  private:
    MusicControl& music_;
    bool busy_ = false;  // the window's thread only
};

}  // namespace zenlith
