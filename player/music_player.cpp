#include "player/music_player.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "player/mci_paths.h"

namespace zenlith {
namespace {

void showMciError(Mci& mci, MessageBoxService& messages, std::uint32_t code, const char* caption) {
    char text[1024] = {};
    mci.errorString(code, text, sizeof text);
    messages.show(nullptr, text, caption, MessageButtons::Ok, MessageIcon::Exclamation);
}

bool sendPlayCommand(Mci& mci, MessageBoxService& messages, const MciControl& control,
                     bool fromStart, char* reply) {
    std::string command = "play sounder";
    if (control.isCdTrack && fromStart) command += std::string(" from ") + control.startTrack;
    if (control.isCdTrack && !control.isLastTrack) {
        command += std::string(" to ") + control.endTrack;
    }
    command += " notify";
    const std::uint32_t error = mci.sendString(command.c_str(), reply, 1024);
    if (control.isCdTrack) return true;
    if (error != 0) {
        showMciError(mci, messages, error, "Could not play");
        return false;
    }
    return true;
}

// The MCI thread. It uses nothing of the player, so that a thread left
// behind after a stop that ran out of time harms nothing.
void runMciThread(Mci& mci, MessageBoxService& messages, EntryEndNotifier& notifier,
                  std::uint32_t pollMs, MciControl& control) {
    char reply[1024] = {};
    const std::int32_t margin = control.isCdTrack ? (control.isLastTrack ? 200 : 100) : 0;
    if (sendPlayCommand(mci, messages, control, true, reply)) {
        for (;;) {
            if (control.abandoned) break;
            if (control.stopRequest) {
                const std::uint32_t error =
                    mci.sendString("stop sounder wait", reply, sizeof reply);
                if (error != 0) showMciError(mci, messages, error, "Could not stop");
                break;
            }
            std::uint32_t error =
                mci.sendString("status sounder position wait", reply, sizeof reply);
            if (error != 0) {
                showMciError(mci, messages, error, "Could not get position");
                break;
            }
            // Other media end where their position reaches their length.
            const std::int32_t position =
                control.isCdTrack ? cdPositionMs(reply, control.startTrack, control.lengthMs)
                                  : replyNumber(reply);
            const bool atEnd = (control.isCdTrack || control.lengthMs > 0) &&
                               static_cast<std::int64_t>(position) + margin >= control.lengthMs;
            if (atEnd) {
                error = mci.sendString("stop sounder", reply, sizeof reply);
                if (error != 0) {
                    showMciError(mci, messages, error, "Could not stop device at end");
                } else {
                    notifier.postEntryEnded(control.generation);
                }
                break;
            }
            std::unique_lock lock(control.mutex);
            control.changed.wait_for(lock, std::chrono::milliseconds(pollMs),
                                     [&] { return control.stopRequest || control.abandoned; });
        }
    }
    control.threadDone = true;
}

bool running(const std::unique_ptr<Mp3Playback>& playback) {
    return playback && playback->state() != Mp3Playback::State::Ended;
}

}  // namespace

MusicPlayer::MusicPlayer(PlayOrder& playOrder, std::shared_ptr<SoundOutput> sound, Mci& mci,
                         MessageBoxService& messages, EntryEndNotifier& notifier,
                         RepeatFlag& repeatFlag, Timeouts timeouts)
    : playOrder_(playOrder),
      sound_(std::move(sound)),
      mci_(mci),
      messages_(messages),
      notifier_(notifier),
      repeatFlag_(repeatFlag),
      timeouts_(timeouts) {}

MusicPlayer::~MusicPlayer() {
    stopRetiring();
    stopCurrentEntry();
}

bool MusicPlayer::isPlaying() const {
    const bool mciRunning = mciThread_.isStarted() && mciControl_ && !mciControl_->threadDone;
    return running(mp3Playback_) || running(retiring_) || afterRetiring_ != Pending::None ||
           mciRunning;
}

void MusicPlayer::copyToCurrentPath(const char* path) {
    // A one-element file-name list: the text and an empty text after it.
    const std::size_t length = std::min(std::strlen(path), currentPath_.size() - 2);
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
    const bool opened = isMciMedia(currentPath_.data()) ? openMci() : openMp3();
    if (opened) return true;
    // dropFailedEntry empties currentPath before it removes the path.
    const std::string failedPath(currentPath_.data());
    dropFailedEntry(failedPath.c_str(), goOn);
    return false;
}

void MusicPlayer::dropFailedEntry(const char* failedPath, bool goOn) {
    resetEntry();
    if (!playlistActive_) return;
    playOrder_.removeByPath(failedPath);
    if (playOrder_.count() == 0) {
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
        if (retiring_ && isMciMedia(currentPath_.data())) {
            // A medium opens once the MPEG sound before it has been heard:
            // one prerolled while it waits may start late (GStreamer does).
            retiring_->finish();
            if (retiring_->state() != Mp3Playback::State::Ended) {
                afterRetiring_ = Pending::PlayAtPosition;
                return;
            }
            joinRetiring();
        }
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
        startMciThread();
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
    std::shared_ptr<MciControl> control = mciControl_;
    if (mciThread_.isStarted() && control) {
        mciThread_.setPriority(ThreadPriority::Highest);
        {
            const std::lock_guard lock(control->mutex);
            control->stopRequest = true;
        }
        control->changed.notify_all();
        if (!mciThread_.waitForEnd(timeouts_.mciStopMs)) {
            control->abandoned = true;
            mciThread_.terminate();
        }
        mciThread_.release();
    }
    mci_.sendString("close sounder wait", mciFormatReply_.data(),
                    static_cast<std::uint32_t>(mciFormatReply_.size()));
    mciControl_.reset();
}

void MusicPlayer::resetPlayer() {
    stopRetiring();
    resetEntry();
}

void MusicPlayer::resetEntry() {
    stopCurrentEntry();
    isMp3_ = false;
    readyToStart_ = false;
    started_ = false;
    currentPath_[0] = '\0';
    currentPath_[1] = '\0';
}

void MusicPlayer::stopAndRewind() {
    // Whatever was started, nothing sounds after this.
    stopRetiring();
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
    messages_.show(nullptr,
                   soundPlayed_ ? "The wave device was lost; the music goes on when it is back."
                                : "Could not open wave device.",
                   "Audio playback error", MessageButtons::Ok, MessageIcon::Stop);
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
        if (pending == Pending::PlayAtPosition) playEntryAtPosition();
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
    if (isMp3_ || !mciControl_ || mciControl_->generation != token) return;
    stopCurrentEntry();
    advanceEntry(repeatFlag_.load());
}

// ---- MCI playback ------------------------------------------------------------

bool MusicPlayer::openMci() {
    isMp3_ = false;
    auto control = std::make_shared<MciControl>();
    control->generation = ++generation_;
    const char* path = currentPath_.data();
    char* reply = mciReply_.data();
    const auto replySize = static_cast<std::uint32_t>(mciReply_.size());
    const auto fail = [this](std::uint32_t code, const char* caption) {
        showMciError(mci_, messages_, code, caption);
        return false;
    };
    std::uint32_t error = 0;
    control->isCdTrack = isCdTrack(path);
    if (control->isCdTrack) {
        const std::int32_t track = cdTrackNumbers(path, control->startTrack, control->endTrack);
        if (track < 0) return fail(Mci::kOutOfRange, "Error opening CD audio device");
        if ((error =
                 mci_.sendString("open cdaudio alias sounder shareable wait", reply, replySize))) {
            return fail(error, "Error opening CD audio device");
        }
        if ((error = mci_.sendString("status sounder number of tracks wait", reply, replySize))) {
            return fail(error, "Error getting number of CD tracks");
        }
        control->isLastTrack = track == replyNumber(reply);
        if ((error = mci_.sendString("set sounder time format ms wait", reply, replySize))) {
            return fail(error, "Error setting CD time format to ms");
        }
        const std::string length =
            std::string("status sounder length track ") + control->startTrack + " wait";
        if ((error = mci_.sendString(length.c_str(), reply, replySize))) {
            return fail(error, "Error getting length of track");
        }
        if ((error = mci_.sendString("set sounder time format tmsf", mciFormatReply_.data(),
                                     static_cast<std::uint32_t>(mciFormatReply_.size())))) {
            return fail(error, "Error setting time format to tmsf");
        }
    } else {
        // A quote would end the file name early and let the rest of the path
        // speak as command words: no file can be opened under such a name.
        if (std::strchr(path, '"') != nullptr) {
            return fail(Mci::kFileNotFound, "Error opening multimedia file");
        }
        const std::string open = std::string("open \"") + path + "\" alias sounder wait";
        if ((error = mci_.sendString(open.c_str(), reply, replySize))) {
            return fail(error, "Error opening multimedia file");
        }
        if ((error = mci_.sendString("set sounder time format ms wait", reply, replySize))) {
            return fail(error, "Error setting time format to ms");
        }
        if ((error = mci_.sendString("status sounder length wait", reply, replySize))) {
            return fail(error, "Error getting length of multimedia file");
        }
    }
    control->lengthMs = replyNumber(reply);
    mciControl_ = std::move(control);
    return true;
}

void MusicPlayer::startMciThread() {
    std::shared_ptr<MciControl> control = mciControl_;
    if (!control) return;
    Mci& mci = mci_;
    MessageBoxService& messages = messages_;
    EntryEndNotifier& notifier = notifier_;
    const std::uint32_t pollMs = timeouts_.mciPollMs;
    if (!mciThread_.start([&mci, &messages, &notifier, pollMs, control] {
            runMciThread(mci, messages, notifier, pollMs, *control);
        })) {
        control->threadDone = true;
    }
}

// ---- MP3 playback ------------------------------------------------------------

bool MusicPlayer::openMp3() {
    isMp3_ = true;
    mp3Entry_ = openMp3Entry(currentPath_.data(), messages_);
    return mp3Entry_ != nullptr;
}

void MusicPlayer::startMp3Thread() {
    if (!mp3Entry_) return;
    auto playback = std::make_unique<Mp3Playback>(sound_, notifier_, ++generation_);
    if (playback->start(std::move(mp3Entry_), timeouts_.mp3StopMs)) {
        mp3Playback_ = std::move(playback);
    }
}

}  // namespace zenlith
