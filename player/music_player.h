#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "mpegaudio/frame_stream.h"
#include "platform/media_player.h"
#include "platform/message_box.h"
#include "platform/sound_output.h"
#include "player/entry_end_notifier.h"
#include "player/media_playback.h"
#include "player/mp3_playback.h"
#include "player/play_order.h"
#include "player/player_reporter.h"
#include "settings/saver_settings.h"

namespace zenlith {

// Told, on the thread that drives the player, when an entry begins to play:
// its place in the play order (1 of 1 for a single file) and its path.
class EntryStartListener {
  public:
    virtual void entryStarted(int number, int count, const char* path) = 0;

  protected:
    ~EntryStartListener() = default;
};

// Plays the configured playlist or a single media file, one entry at a time,
// each on a thread of its own, routed by what it is: MPEG audio through the
// MPEG audio decoder and the wave-out device, CD tracks and every other file
// through the system's media layer. An entry that fails is reported to the
// owner (PlayerReporter) and dropped, and the next one plays.
//
// Every operation runs on the thread that drives the player (the saver
// window's, or the command-line player's). The playback threads report to
// it only through end notices (EntryEndNotifier), which it hands back with
// handleEndNotice. When an MPEG entry's file ends, its thread goes on
// playing the queued sound while the player goes on in the play order: an
// MPEG entry is handed to that same thread and follows without a gap; a
// media entry is started once the queued sound has been heard.
//
// A sound device that does not open, or goes away, never stops the music:
// the MPEG thread goes on in time without it and tries it again; the player
// says so once (again a minute later at the earliest, when the device has
// played meanwhile).
class MusicPlayer {
  public:
    // The limits of the waits; tests shorten them. The MP3 thread leaves
    // its decoding and every wait of its own at a stop; one that has not
    // ended 2 s later hangs in the system's audio layer and is given up, in
    // time for the saver to end within 6 s of a stop (the window alone may
    // take 2 s to go under Wine).
    struct Timeouts {
        std::uint32_t mp3StopMs = 2000;
        std::uint32_t mciStopMs = 20000;
        std::uint32_t mciPollMs = 100;
    };

    // The MPEG playback threads share the sound output with the player.
    MusicPlayer(PlayOrder& playOrder, std::shared_ptr<SoundOutput> sound, MediaLayer& media,
                PlayerReporter& reporter, EntryEndNotifier& notifier, RepeatFlag& repeatFlag,
                Timeouts timeouts);
    MusicPlayer(PlayOrder& playOrder, std::shared_ptr<SoundOutput> sound, MediaLayer& media,
                PlayerReporter& reporter, EntryEndNotifier& notifier, RepeatFlag& repeatFlag)
        : MusicPlayer(playOrder, std::move(sound), media, reporter, notifier, repeatFlag,
                      Timeouts{}) {}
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
    // Ends the playback threads and releases the open entry.
    void stopCurrent();
    void resetPlayer();
    // Stops the music and opens the current entry again, without starting it.
    void stopAndRewind();
    // An end notice of a playback thread (the saver window gets it as
    // MM_MCINOTIFY with the token in lParam): the next entry follows. A
    // notice of an entry stopped meanwhile is dropped.
    void handleEndNotice(std::uintptr_t token);
    // Sets currentPath (as the editor's Load List does before loadAndOpenFirst).
    void setCurrentPath(const char* path);
    // The play order drives playback from now on (the editor's Save List).
    void setPlaylistActive() { playlistActive_ = true; }
    bool playlistActive() const { return playlistActive_; }

    // Whether sound plays or is about to: a playback thread runs, or an
    // entry waits to start after the sound before it.
    bool isPlaying() const;
    // Whether an entry has begun to play since the player was made.
    bool hasPlayed() const { return hasPlayed_; }

    // Who is told as each entry starts; null for no one.
    void setEntryStartListener(EntryStartListener* listener) { startListener_ = listener; }

  private:
    bool loadAndOpenFirstEntry();
    bool openFirstEntry();
    bool openCurrent(bool goOn);
    void dropFailedEntry(const char* failedPath, bool goOn);
    void playEntryAtPosition();
    void advanceEntry(bool repeat);
    void startEntry();
    // Ends the open entry's thread and releases the entry; a thread that
    // plays out the end of an earlier file is left alone.
    void stopCurrentEntry();
    void resetEntry();
    void stopRetiring();
    void joinRetiring();
    void startThread();
    void tellEntryStarted();
    void clearPlayList() { playOrder_.clear(); }
    void copyToCurrentPath(const char* path);

    // Readies the entry for the media thread, which opens it; fallback is
    // the decoder's finding, told instead when the media layer cannot play
    // the file either.
    bool openMedia(StreamError fallback);
    void startMediaThread();
    void endMediaEntry(MediaPlayback& playback);
    StreamError openMp3();
    void startMp3Thread();
    // Tells the user when the sound device fails.
    void noteSound(const Mp3Playback& playback);

    // The decoder's messages as problems.
    class ReportingBoxes final : public MessageBoxService {
      public:
        explicit ReportingBoxes(PlayerReporter& reporter) : reporter_(reporter) {}
        MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                           MessageButtons buttons, MessageIcon icon) override;

      private:
        PlayerReporter& reporter_;
    };

    PlayOrder& playOrder_;
    std::shared_ptr<SoundOutput> sound_;
    MediaLayer& media_;
    PlayerReporter& reporter_;
    ReportingBoxes messages_;
    EntryEndNotifier& notifier_;
    RepeatFlag& repeatFlag_;
    Timeouts timeouts_;

    std::array<char, 16384> currentPath_{};
    bool isMp3_ = false;
    bool playlistActive_ = false;
    bool readyToStart_ = false;
    bool started_ = false;
    bool hasPlayed_ = false;
    // The open MPEG entry until its thread takes it, and that thread.
    std::unique_ptr<Mp3Entry> mp3Entry_;
    std::unique_ptr<Mp3Playback> mp3Playback_;
    // The thread of an MPEG entry whose file has ended: it plays out its
    // queued sound, or takes the next MPEG entry into the same stream.
    std::unique_ptr<Mp3Playback> retiring_;
    // What follows when the retiring thread has ended: the open entry's
    // thread starts.
    enum class Pending { None, StartEntry };
    Pending afterRetiring_ = Pending::None;
    // The open media entry until its thread takes it, and that thread.
    std::optional<MediaPlayback::Entry> mediaEntry_;
    StreamError mediaFallback_ = StreamError::None;
    std::unique_ptr<MediaPlayback> mediaPlayback_;
    std::uintptr_t generation_ = 0;
    // The sound device has played; it has failed and not played since; when
    // a failure was told.
    static constexpr std::chrono::seconds kSoundReportInterval{60};
    bool soundPlayed_ = false;
    bool soundFailing_ = false;
    std::optional<std::chrono::steady_clock::time_point> soundReported_;
    EntryStartListener* startListener_ = nullptr;
};

}  // namespace zenlith
