#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/mci.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "platform/wave_out.h"
#include "player/entry_end_notifier.h"
#include "player/mci_control.h"
#include "player/mp3_control.h"
#include "player/play_order.h"
#include "settings/saver_settings.h"

namespace zenlith {

// Plays the configured playlist or a single media file, one entry at a time,
// each on a thread of its own: MCI media through the media control interface,
// everything else through the MPEG audio decoder and the wave-out device.
//
// Every operation runs alone: an operation that comes while another runs (the
// MP3 thread's hand-over to the next entry against the window's stop) waits
// for it, and a stop cancels a hand-over that has not begun.
class MusicPlayer {
  public:
    // The limits of the waits; tests shorten them.
    struct Timeouts {
        std::uint32_t mp3StopMs = 5000;
        std::uint32_t mciStopMs = 20000;
        std::uint32_t mciPollMs = 100;
    };

    MusicPlayer(PlayOrder& playOrder, WaveOut& waveOut, Mci& mci, MessageBoxService& messages,
                EntryEndNotifier& notifier, RepeatFlag& repeatFlag, Timeouts timeouts);
    MusicPlayer(PlayOrder& playOrder, WaveOut& waveOut, Mci& mci, MessageBoxService& messages,
                EntryEndNotifier& notifier, RepeatFlag& repeatFlag)
        : MusicPlayer(playOrder, waveOut, mci, messages, notifier, repeatFlag, Timeouts{}) {}
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Loads the list file or single file and starts playing it.
    void startFromPath(const char* path);
    // Loads currentPath into the play order and opens its first entry.
    bool loadAndOpenFirst();
    // Goes on to the next entry, from the start when repeat is on.
    void advance(bool repeat);
    void startPlayback();
    // Ends the playback thread and releases the open entry.
    void stopCurrent();
    void resetPlayer();
    // Stops the music and opens the current entry again, without starting it.
    void stopAndRewind();
    // The end of an MCI entry, posted through the notifier (the saver window
    // gets it as MM_MCINOTIFY with the token in lParam): the next entry
    // starts when the token still names the entry that is playing, and a
    // notice of an entry stopped meanwhile is dropped.
    void handleEndNotice(std::uintptr_t token);
    // Sets currentPath (as the editor's Load List does before loadAndOpenFirst).
    void setCurrentPath(const char* path);
    // The play order drives playback from now on (the editor's Save List).
    void setPlaylistActive();
    bool playlistActive();

    // For the saver's state and for tests.
    bool isPlaying() const;
    // Waits until no playback thread runs; false after timeoutMs.
    bool waitUntilIdle(std::uint32_t timeoutMs);

  private:
    class Operation;

    // The operations, with the player's lock already taken.
    bool loadAndOpenFirstLocked();
    bool openFirstEntry();
    bool openCurrent(bool goOn);
    void dropFailedEntry(const char* failedPath, bool goOn);
    void playEntryAtPosition();
    void advanceLocked(bool repeat);
    void startPlaybackLocked();
    void stopCurrentLocked();
    void resetPlayerLocked();
    void clearPlayList() { playOrder_.clear(); }
    void copyToCurrentPath(const char* path);

    bool openMci();
    bool sendPlayCommand(const MciControl& control, bool fromStart, char* reply);
    void showMciError(std::uint32_t code, const char* caption);
    void runMciThread(const std::shared_ptr<MciControl>& control);

    bool openMp3();
    void runMp3Thread(const std::shared_ptr<Mp3Control>& control);
    void handOver(const std::shared_ptr<Mp3Control>& control);

    template <typename Control>
    void threadEnded(Control& control);

    PlayOrder& playOrder_;
    WaveOut& waveOut_;
    Mci& mci_;
    MessageBoxService& messages_;
    EntryEndNotifier& notifier_;
    RepeatFlag& repeatFlag_;
    Timeouts timeouts_;

    // The operation lock: busy_ is set while one operation runs.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;
    int runningThreads_ = 0;

    std::array<char, 16384> currentPath_{};
    bool isMp3_ = false;
    bool playlistActive_ = false;
    bool readyToStart_ = false;
    bool started_ = false;
    Thread mp3Thread_;
    Thread mciThread_;
    std::shared_ptr<Mp3Control> mp3Control_;
    std::shared_ptr<MciControl> mciControl_;
    std::array<char, 1024> mciReply_{};
    std::array<char, 1024> mciFormatReply_{};
    std::uint64_t generation_ = 0;
};

}  // namespace zenlith
