#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media_player.h"
#include "platform/thread.h"
#include "player/entry_end_notifier.h"

namespace zenlith {

// The media thread: plays one entry of the system's media layer, a file or
// a CD track, on a thread of its own that opens, plays, watches and closes
// it, since MCI refuses a device opened on another thread. It polls the
// position and sees the end of the medium (a CD track within 100 ms of its
// length, 200 ms for the disc's last), stops and closes the medium and
// posts an end notice with its token; so it does when the medium fails,
// with the failure kept for the owner.
//
// Every function is the owner's, on one thread (the player's). The thread
// keeps its medium and what it shares with the owner alive by itself, and
// posts nothing once the owner has stopped it, so that a thread left behind
// after a stop that ran out of time harms nothing.
class MediaPlayback {
  public:
    enum class State {
        Playing,  // opening, playing, or stopping at a request
        Ended,    // played to its end; closed
        Stopped,  // stopped at a request; closed
        Failed,   // the medium failed; closed
    };
    struct Entry {
        std::string path;
        bool isCdTrack = false;
        std::int32_t track = 0;
    };

    MediaPlayback(std::unique_ptr<MediaPlayer> player, EntryEndNotifier& notifier,
                  std::uintptr_t token);
    // Stops the thread, as stop() does with the last time limit given.
    ~MediaPlayback();
    MediaPlayback(const MediaPlayback&) = delete;
    MediaPlayback& operator=(const MediaPlayback&) = delete;

    // Starts the thread on the entry; it looks at the position every pollMs
    // (more often near the end). False when no thread could be made.
    bool start(Entry entry, std::uint32_t pollMs, std::uint32_t stopTimeoutMs);
    State state() const;
    std::uintptr_t token() const;
    // What failed, for a thread Failed; after a stop, the stop's own failure.
    MediaError error() const;
    // Whether the failure came at the end of the medium (its stop there).
    bool failedAtEnd() const;
    // Whether the medium opened and its play began.
    bool played() const;
    // Stops the medium and ends the thread; true when it ended within
    // timeoutMs. Otherwise it is terminated where the system can, or left
    // behind, and nothing more may be asked of this object but its end.
    bool stop(std::uint32_t timeoutMs);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    Thread thread_;
    std::uint32_t stopTimeoutMs_ = 20000;
};

}  // namespace zenlith
