#include "player/music_player.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "mpegaudio/stream_messages.h"
#include "platform/os_file.h"
#include "player/entry_route.h"
#include "player/mci_paths.h"

namespace zenlith {
namespace {

// The caption of a media failure names the step, as the user has always
// been told it.
const char* captionOf(const MediaError& error, bool isCdTrack, bool atEnd) {
    switch (error.step) {
        case MediaStep::Open:
            return isCdTrack ? "Error opening CD audio device" : "Error opening multimedia file";
        case MediaStep::TrackCount:
            return "Error getting number of CD tracks";
        case MediaStep::TimeFormat:
            return isCdTrack ? "Error setting CD time format to ms"
                             : "Error setting time format to ms";
        case MediaStep::Length:
            return isCdTrack ? "Error getting length of track"
                             : "Error getting length of multimedia file";
        case MediaStep::TrackTimeFormat:
            return "Error setting time format to tmsf";
        case MediaStep::Play:
            return "Could not play";
        case MediaStep::Position:
            return "Could not get position";
        case MediaStep::Stop:
            return atEnd ? "Could not stop device at end" : "Could not stop";
    }
    return "Could not play";
}

// AtEnd counts as running, since queued sound is still being played then.
bool running(const std::unique_ptr<Mp3Playback>& playback) {
    return playback && playback->state() != Mp3Playback::State::Ended;
}

}  // namespace

MessageResult MusicPlayer::ReportingBoxes::show(WindowHandle, std::string_view text,
                                                std::string_view caption, MessageButtons,
                                                MessageIcon icon) {
    reporter_.report({std::string(caption), std::string(text), icon});
    return MessageResult::Ok;
}

MusicPlayer::MusicPlayer(PlayOrder& playOrder, std::shared_ptr<SoundOutput> sound,
                         MediaLayer& media, PlayerReporter& reporter, EntryEndNotifier& notifier,
                         RepeatFlag& repeatFlag, Timeouts timeouts)
    : playOrder_(playOrder),
      sound_(std::move(sound)),
      media_(media),
      reporter_(reporter),
      messages_(reporter),
      notifier_(notifier),
      repeatFlag_(repeatFlag),
      timeouts_(timeouts) {}

MusicPlayer::~MusicPlayer() {
    stopRetiring();
    stopCurrentEntry();
}

bool MusicPlayer::isPlaying() const {
    const bool mediaRunning =
        mediaPlayback_ && mediaPlayback_->state() == MediaPlayback::State::Playing;
    return running(mp3Playback_) || running(retiring_) || afterRetiring_ != Pending::None ||
           mediaRunning;
}

void MusicPlayer::copyToCurrentPath(const char* path) {
    // A one-element file-name list: the text and an empty text after it.
    const std::size_t length = std::min(std::strlen(path), currentPath_.size() - 2);
    // The text is cut at 16382 characters to leave room for both terminators. The path must not
    // lie inside currentPath_, since memcpy needs separate ranges.
    std::memcpy(currentPath_.data(), path, length);
    currentPath_[length] = '\0';
    currentPath_[length + 1] = '\0';
}

void MusicPlayer::setCurrentPath(const char* path) {
    copyToCurrentPath(path != nullptr ? path : "");
}

// ---- Play order --------------------------------------------------------------

void MusicPlayer::startFromPath(const char* path) {
    stopRetiring();
    copyToCurrentPath(path != nullptr ? path : "");
    if (loadAndOpenFirstEntry()) startEntry();
}

bool MusicPlayer::loadAndOpenFirst() {
    stopRetiring();
    return loadAndOpenFirstEntry();
}

// Returns true only when an entry is open and waits for startEntry. False does not mean silence:
// when the first entry of a list fails, openCurrent(true) may already have started a later one.
bool MusicPlayer::loadAndOpenFirstEntry() {
    clearPlayList();
    if (!playOrder_.isPlaylistFileName(currentPath_.data())) {
        // A single media file plays once: no list follows it.
        stopCurrentEntry();
        if (!openCurrent(true)) return false;
        readyToStart_ = true;
        started_ = false;
        return true;
    }
    if (playOrder_.loadFromFile(currentPath_.data()) == 0) {
        // Without entries the old entry is released too, and currentPath_ becomes empty.
        resetEntry();
        return false;
    }
    playlistActive_ = true;
    return openFirstEntry();
}

bool MusicPlayer::openFirstEntry() {
    stopCurrentEntry();
    playlistActive_ = true;
    if (playOrder_.count() == 0) return false;
    copyToCurrentPath(playOrder_.pathAt(playOrder_.position()));
    if (!openCurrent(true)) return false;
    readyToStart_ = true;
    started_ = false;
    return true;
}

bool MusicPlayer::openCurrent(bool goOn) {
    const char* path = currentPath_.data();
    bool opened = false;
    const EntryRoute route = routeEntry(path);
    if (route == EntryRoute::CdTrack || route == EntryRoute::MediaLayer) {
        opened = openMedia(StreamError::None);
    } else {
        const StreamError error = openMp3();
        opened = error == StreamError::None;
        if (!opened && route == EntryRoute::Frames && error == StreamError::NoAudio &&
            !hasMpegAudioName(path)) {
            // No MPEG audio in it: another format, for the media layer.
            opened = openMedia(error);
        } else if (!opened) {
            reportStreamError(messages_, error, path);
        }
    }
    if (opened) return true;
    // dropFailedEntry empties currentPath before it removes the path.
    const std::string failedPath(currentPath_.data());
    dropFailedEntry(failedPath.c_str(), goOn);
    return false;
}

void MusicPlayer::dropFailedEntry(const char* failedPath, bool goOn) {
    resetEntry();
    if (!playlistActive_) return;
    // The list's last entry failing is its end, unless it repeats: the
    // order puts the first entry in its place.
    const bool wasLast = playOrder_.position() >= playOrder_.count() - 1;
    playOrder_.removeByPath(failedPath);
    if (playOrder_.count() == 0 || (wasLast && !repeatFlag_.load())) {
        clearPlayList();
        return;
    }
    if (goOn) playEntryAtPosition();
}

void MusicPlayer::playEntryAtPosition() {
    if (!playlistActive_) return;
    stopCurrentEntry();
    bool opened = false;
    while (playOrder_.count() > 0) {
        const int before = playOrder_.count();
        copyToCurrentPath(playOrder_.pathAt(playOrder_.position()));
        if (openCurrent(false)) {
            opened = true;
            break;
        }
        // A failure removes the entry; a list that did not shrink would loop forever.
        if (playOrder_.count() >= before) break;
    }
    if (!opened) return;
    readyToStart_ = true;
    started_ = false;
    startEntry();
}

void MusicPlayer::advance(bool repeat) {
    advanceEntry(repeat);
}

// With three entries, position 0 leads to 1 and 1 to 2; from 2, repeat leads back to 0, and
// without repeat the entry is released and the list emptied. A single entry with repeat plays
// again.
void MusicPlayer::advanceEntry(bool repeat) {
    if (!playlistActive_) return;
    if (playOrder_.position() < playOrder_.count() - 1) {
        playOrder_.setPosition(playOrder_.position() + 1);
        playEntryAtPosition();
    } else if (repeat) {
        if (playOrder_.count() > 0) playOrder_.setPosition(0);
        playEntryAtPosition();
    } else {
        stopCurrentEntry();
        clearPlayList();
    }
}

void MusicPlayer::startPlayback() {
    startEntry();
}

void MusicPlayer::startEntry() {
    if (!readyToStart_) return;
    readyToStart_ = false;
    started_ = true;
    if (retiring_) {
        // The stream of the file that has just ended takes this one on.
        if (isMp3_ && mp3Entry_ && retiring_->offer(mp3Entry_)) {
            mp3Playback_ = std::move(retiring_);
            tellEntryStarted();
            return;
        }
        // Another kind of entry, or a stream that no longer waits for one:
        // this entry starts once that sound has been heard.
        retiring_->finish();
        if (retiring_->state() != Mp3Playback::State::Ended) {
            afterRetiring_ = Pending::StartEntry;
            return;
        }
        joinRetiring();
    }
    startThread();
}

void MusicPlayer::startThread() {
    if (isMp3_) {
        startMp3Thread();
    } else {
        startMediaThread();
    }
    tellEntryStarted();
}

void MusicPlayer::tellEntryStarted() {
    if (!startListener_) return;
    if (playlistActive_ && playOrder_.count() > 0) {
        startListener_->entryStarted(playOrder_.position() + 1, playOrder_.count(),
                                     currentPath_.data());
    } else {
        startListener_->entryStarted(1, 1, currentPath_.data());
    }
}

void MusicPlayer::stopCurrent() {
    stopRetiring();
    stopCurrentEntry();
}

void MusicPlayer::stopRetiring() {
    // Cleared even when no thread is retiring, so that nothing stays scheduled after a stop.
    afterRetiring_ = Pending::None;
    if (!retiring_) return;
    retiring_->stop(timeouts_.mp3StopMs);
    retiring_.reset();
}

void MusicPlayer::joinRetiring() {
    // It has ended: the stop only joins it.
    retiring_->stop(timeouts_.mp3StopMs);
    retiring_.reset();
}

void MusicPlayer::stopCurrentEntry() {
    if (afterRetiring_ == Pending::StartEntry) afterRetiring_ = Pending::None;
    if (isMp3_) {
        if (mp3Playback_) {
            mp3Playback_->stop(timeouts_.mp3StopMs);
            mp3Playback_.reset();
        }
        mp3Entry_.reset();
        return;
    }
    mediaEntry_.reset();
    if (!mediaPlayback_) return;
    std::unique_ptr<MediaPlayback> playback = std::move(mediaPlayback_);
    if (playback->stop(timeouts_.mciStopMs) &&
        playback->state() == MediaPlayback::State::Stopped) {
        // The stop's own failure; one that came before was told with its notice.
        if (const MediaError error = playback->error()) {
            reporter_.report({captionOf(error, false, false), error.text});
        }
    }
}

void MusicPlayer::resetPlayer() {
    stopRetiring();
    resetEntry();
}

void MusicPlayer::resetEntry() {
    stopCurrentEntry();
    // Changed only after stopCurrentEntry has read it.
    isMp3_ = false;
    readyToStart_ = false;
    started_ = false;
    currentPath_[0] = '\0';
    currentPath_[1] = '\0';
}

void MusicPlayer::stopAndRewind() {
    // Whatever was started, nothing sounds after this.
    stopRetiring();
    // An entry that was opened but never started is already at its beginning and stays as it is.
    if (!started_) return;
    stopCurrentEntry();
    started_ = false;
    // Without going on: a stopped saver must stay silent even when the
    // entry no longer opens.
    openCurrent(false);
    readyToStart_ = true;
    started_ = false;
}

void MusicPlayer::noteSound(const Mp3Playback& playback) {
    const std::optional<SoundError> sound = playback.sound();
    if (!sound) return;
    if (*sound == SoundError::None) {
        soundFailing_ = false;
        soundPlayed_ = true;
        return;
    }
    if (soundFailing_) return;
    soundFailing_ = true;
    // Said once; a device that keeps coming and going, once a minute.
    const auto now = std::chrono::steady_clock::now();
    if (soundReported_ && now - *soundReported_ < kSoundReportInterval) return;
    soundReported_ = now;
    reporter_.report({"Audio playback error",
                      soundPlayed_ ? "The wave device was lost; the music goes on when it is back."
                                   : "Could not open wave device.",
                      MessageIcon::Stop});
}

void MusicPlayer::handleEndNotice(std::uintptr_t token) {
    for (const std::unique_ptr<Mp3Playback>* playback : {&retiring_, &mp3Playback_}) {
        if (*playback && (*playback)->token() == token) noteSound(**playback);
    }
    if (retiring_ && retiring_->token() == token) {
        // The sound before the next entry has been heard: that entry starts.
        if (retiring_->state() != Mp3Playback::State::Ended) return;
        joinRetiring();
        const Pending pending = afterRetiring_;
        afterRetiring_ = Pending::None;
        if (pending == Pending::StartEntry) startThread();
        return;
    }
    if (isMp3_ && mp3Playback_ && mp3Playback_->token() == token) {
        switch (mp3Playback_->state()) {
            case Mp3Playback::State::AtEnd:
                // The file has ended while its sound still plays: the thread
                // waits aside for what the play order gives next.
                retiring_ = std::move(mp3Playback_);
                stopCurrentEntry();
                advanceEntry(repeatFlag_.load());
                if (retiring_ && afterRetiring_ == Pending::None) retiring_->finish();
                return;
            case Mp3Playback::State::Ended:
                // It waited in vain for an answer and has played out.
                stopCurrentEntry();
                advanceEntry(repeatFlag_.load());
                return;
            case Mp3Playback::State::Playing:
                return;
        }
    }
    // Only the notice of the entry that is playing ends it; a late one of an
    // entry stopped meanwhile is dropped.
    if (isMp3_ || !mediaPlayback_ || mediaPlayback_->token() != token) return;
    if (mediaPlayback_->state() == MediaPlayback::State::Playing) return;
    endMediaEntry(*mediaPlayback_);
}

// ---- Media layer -------------------------------------------------------------

bool MusicPlayer::openMedia(StreamError fallback) {
    isMp3_ = false;
    const char* path = currentPath_.data();
    MediaPlayback::Entry entry;
    entry.path = path;
    entry.isCdTrack = isCdTrack(path);
    if (entry.isCdTrack) {
        entry.track = cdTrackNumber(path);
    } else {
        // Refused at once, in the decoder's words: a pipe or a device could
        // block the open, or stream without end.
        const os::FileKind kind = os::fileKind(path);
        if (kind == os::FileKind::Directory || kind == os::FileKind::Other) {
            const char* why = kind == os::FileKind::Directory ? "Is a folder: "
                                                               : "Not a regular file: ";
            reporter_.report({"Error opening multimedia file", std::string(why) + path});
            return false;
        }
    }
    mediaEntry_ = std::move(entry);
    mediaFallback_ = fallback;
    return true;
}

void MusicPlayer::startMediaThread() {
    if (!mediaEntry_) return;
    auto playback = std::make_unique<MediaPlayback>(media_.newPlayer(), notifier_, ++generation_);
    playback->start(std::move(*mediaEntry_), timeouts_.mciPollMs, timeouts_.mciStopMs);
    mediaEntry_.reset();
    mediaPlayback_ = std::move(playback);
}

void MusicPlayer::endMediaEntry(MediaPlayback& playback) {
    if (playback.played()) hasPlayed_ = true;
    if (playback.state() != MediaPlayback::State::Failed) {
        stopCurrentEntry();
        advanceEntry(repeatFlag_.load());
        return;
    }
    const MediaError error = playback.error();
    const bool cd = isCdTrack(currentPath_.data());
    if (mediaFallback_ != StreamError::None && error.step == MediaStep::Open &&
        error.fault == MediaFault::CannotPlay) {
        // Neither plays it: what the decoder found says why.
        reportStreamError(messages_, mediaFallback_, currentPath_.data());
    } else {
        reporter_.report({captionOf(error, cd, playback.failedAtEnd()), error.text});
    }
    // dropFailedEntry empties currentPath before it removes the path.
    const std::string failedPath(currentPath_.data());
    dropFailedEntry(failedPath.c_str(), true);
}

// ---- MP3 playback ------------------------------------------------------------

StreamError MusicPlayer::openMp3() {
    isMp3_ = true;
    auto entry = std::make_unique<Mp3Entry>();
    const StreamError error = entry->decoder.open(currentPath_.data());
    if (error == StreamError::None) mp3Entry_ = std::move(entry);
    return error;
}

void MusicPlayer::startMp3Thread() {
    if (!mp3Entry_) return;
    auto playback = std::make_unique<Mp3Playback>(sound_, notifier_, ++generation_);
    if (playback->start(std::move(mp3Entry_), timeouts_.mp3StopMs)) {
        mp3Playback_ = std::move(playback);
        hasPlayed_ = true;
    }
}

}  // namespace zenlith
