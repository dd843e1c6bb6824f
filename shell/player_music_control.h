#pragma once

#include "player/music_player.h"
#include "shell/music_control.h"

namespace zenlith {

// The saver window's music operations on the player, when there is one.
class PlayerMusicControl final : public MusicControl {
  public:
    void attach(MusicPlayer* player) { player_ = player; }
    void stopAndRewind() override {
        if (player_ != nullptr) player_->stopAndRewind();
    }
    void entryEnded(std::uintptr_t token) override {
        if (player_ != nullptr) player_->handleEndNotice(token);
    }

  private:
    MusicPlayer* player_ = nullptr;
};

}  // namespace zenlith
