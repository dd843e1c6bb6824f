#pragma once

#include <memory>

#include "platform/media_player.h"
#include "platform/sound_output.h"
#include "player/play_order.h"
#include "player/player_reporter.h"

namespace zenlith {

// "zenlith2 --play LIST|FILE [--repeat]": plays a playlist or a single file
// through the music player and returns when the music has ended, with a line
// on standard output as each entry starts ("Playing 2/5: Artist - Title").
class CommandLinePlayer {
  public:
    CommandLinePlayer(PlayOrder& playOrder, std::shared_ptr<SoundOutput> sound, MediaLayer& media,
                      PlayerReporter& reporter)
        : playOrder_(playOrder), sound_(std::move(sound)), media_(media), reporter_(reporter) {}

    // Whether the arguments ask for the command-line player.
    static bool wanted(int argc, const char* const* argv);
    // The exit code: 0 after playing, 1 when nothing could be played (the
    // list did not open, or none of its entries did), 2 for arguments it
    // does not understand.
    int run(int argc, const char* const* argv);

  private:
    PlayOrder& playOrder_;
    std::shared_ptr<SoundOutput> sound_;
    MediaLayer& media_;
    PlayerReporter& reporter_;
};

}  // namespace zenlith
