#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "mpegaudio/file_decoder.h"
#include "platform/sound_output.h"
#include "platform/thread.h"
#include "player/entry_end_notifier.h"

namespace zenlith {

// One open MPEG audio file, found at its first frame.
struct Mp3Entry {
    FileDecoder decoder;
};

// The MP3 playback thread: decodes MPEG audio entries one after the other
// into one wave-out stream. An entry of the same sampling rate and channel
// count follows the one before in the same stream, without a gap; another
// format drains the device and opens it anew. The parts of a file joined
// from streams of other formats follow each other the same way. At the end
// of each file the thread asks, through an end notice with its token, what
// comes next, and the owner answers with offer() or finish(). Once the
// thread has played out and released the device, it posts the notice once
// more and ends.
//
// The thread tells its owner of the sound device through a notice too
// (sound()): the device did not open or went away, and the music goes on in
// time without it; or it plays again.
//
// Every function is the owner's, on one thread (the player's). The thread
// shares what it uses (the sound output, its entry) and posts notices only
// until stop(), so that one left behind after a stop that ran out of time
// harms nothing.
class Mp3Playback {
  public:
    enum class State {
        Playing,  // decoding, or playing out after finish()
        AtEnd,    // the file has ended; waits for offer() or finish()
        Ended,    // the thread is done and has posted its last notice
    };
    // How long the thread waits for an answer at the end of a file before it
    // plays out and ends by itself.
    static constexpr std::uint32_t kAnswerWaitMs = 5000;

    // The notifier is the owner's; the thread posts to it until stop().
    Mp3Playback(std::shared_ptr<SoundOutput> output, EntryEndNotifier& notifier,
                std::uintptr_t token);
    // Stops the thread, waiting for it at most stopTimeoutMs.
    ~Mp3Playback();
    Mp3Playback(const Mp3Playback&) = delete;
    Mp3Playback& operator=(const Mp3Playback&) = delete;

    // Starts the thread on the entry, at below-normal priority.
    bool start(std::unique_ptr<Mp3Entry> entry, std::uint32_t stopTimeoutMs);
    State state() const;
    std::uintptr_t token() const;
    // How the sound device is, as the thread last found it: None while it
    // plays, the error while the music goes on without it; none before the
    // thread has opened one.
    std::optional<SoundError> sound() const;
    // The next entry for a thread AtEnd; false (the entry stays with the
    // caller) when the thread no longer waits for one.
    bool offer(std::unique_ptr<Mp3Entry>& entry);
    // Nothing follows: the thread plays out what it has queued and ends.
    void finish();
    // Drops the queued sound and ends the thread, which posts no notice from
    // now on; true when it ended within timeoutMs (or could be terminated),
    // false when it is left behind.
    bool stop(std::uint32_t timeoutMs);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    Thread thread_;
    std::uint32_t stopTimeoutMs_ = 5000;
};

}  // namespace zenlith
