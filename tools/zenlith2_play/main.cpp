// zenlith2 on Linux until the saver's shell takes the name: the command-line
// music player, "zenlith2 --play LIST|FILE [--repeat]".
#include <cstdio>

#include "platform/linux/alsa_wave_out.h"
#include "platform/linux/gstreamer_mci.h"
#include "platform/stderr_message_box.h"
#include "player/command_line_player.h"
#include "player/playlist_play_order.h"
#include "playlist/global_playlists.h"

int main(int argc, char** argv) {
    using namespace zenlith;
    StderrMessageBox messages;
    playlistMessages.bind(&messages);
    AlsaWaveOut waveOut(AlsaWaveOut::deviceFromEnvironment());
    GstreamerMci mci;
    PlaylistPlayOrder order(loadedPlaylist, activePlaylist);
    CommandLinePlayer player(order, waveOut, mci, messages);
    if (!CommandLinePlayer::wanted(argc, argv)) {
        std::fprintf(stderr, "usage: zenlith2 --play LIST|FILE [--repeat]\n");
        return 2;
    }
    return player.run(argc, argv);
}
