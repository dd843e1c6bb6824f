#include "player/command_line_player.h"

#include <cstdio>
#include <cstring>

#include "mpegaudio/track_tags.h"
#include "player/music_player.h"
#include "player/notice_queue.h"

namespace zenlith {
namespace {

constexpr std::uint32_t kPollMs = 100;

// Says what plays as each entry starts: "Playing 2/5: Artist - Title", from
// the file's tags, else its file name.
class NowPlaying final : public EntryStartListener {
  public:
    void entryStarted(int number, int count, const char* path) override {
        std::printf("Playing %d/%d: %s\n", number, count, trackNameOfFile(path).c_str());
        std::fflush(stdout);
    }
};

}  // namespace

bool CommandLinePlayer::wanted(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0) return true;
    }
    return false;
}

int CommandLinePlayer::run(int argc, const char* const* argv) {
    const char* path = nullptr;
    bool repeat = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc && path == nullptr) {
            path = argv[++i];
        } else if (std::strcmp(argv[i], "--repeat") == 0) {
            repeat = true;
        } else {
            path = nullptr;
            break;
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: zenlith2 --play LIST|FILE [--repeat]\n");
        return 2;
    }
    RepeatFlag repeatFlag{repeat};
    NoticeQueue notices;
    MusicPlayer player(playOrder_, sound_, media_, reporter_, notices, repeatFlag);
    NowPlaying nowPlaying;
    player.setEntryStartListener(&nowPlaying);
    player.startFromPath(path);
    if (playOrder_.droppedEntries() > 0) {
        std::fprintf(stderr,
                     "zenlith2: \"%s\" holds more than the player takes: %d entries were "
                     "left out\n",
                     path, playOrder_.droppedEntries());
    }
    // The ends of entries come here as notices, the way the saver window
    // gets them. The music is over when nothing plays and no notice waits.
    for (;;) {
        std::uintptr_t token = 0;
        if (notices.next(token, kPollMs)) {
            player.handleEndNotice(token);
        } else if (!player.isPlaying() && notices.empty()) {
            break;
        }
    }
    if (!player.hasPlayed()) {
        // The messages have said why: no such list, no entry that opened.
        std::fprintf(stderr, "zenlith2: nothing could be played from \"%s\"\n", path);
        return 1;
    }
    return 0;
}

}  // namespace zenlith
