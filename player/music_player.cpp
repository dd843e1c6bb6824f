#include "player/music_player.h"

#include <chrono>
#include <cstring>
#include <string>

#include "mpegaudio/file_decoder.h"
#include "mpegaudio/stream_messages.h"
#include "player/mci_paths.h"
#include "player/wave_out_sink.h"

namespace zenlith {

// Holds the player for one operation; waits while another one runs.
class MusicPlayer::Operation {
  public:
    explicit Operation(MusicPlayer& player) : player_(player) {
        std::unique_lock lock(player_.mutex_);
        player_.changed_.wait(lock, [this] { return !player_.busy_; });
        player_.busy_ = true;
    }
    ~Operation() {
        const std::lock_guard lock(player_.mutex_);
        player_.busy_ = false;
        player_.changed_.notify_all();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

  private:
    MusicPlayer& player_;
};

MusicPlayer::MusicPlayer(PlayOrder& playOrder, WaveOut& waveOut, Mci& mci,
                         MessageBoxService& messages, EntryEndNotifier& notifier,
                         RepeatFlag& repeatFlag, Timeouts timeouts)
    : playOrder_(playOrder),
      waveOut_(waveOut),
      mci_(mci),
      messages_(messages),
      notifier_(notifier),
      repeatFlag_(repeatFlag),
      timeouts_(timeouts) {}

MusicPlayer::~MusicPlayer() {
    {
        const Operation operation(*this);
        stopCurrentLocked();
    }
    // A thread that was left to finish still uses the player.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return runningThreads_ == 0; });
}

template <typename Control>
void MusicPlayer::threadEnded(Control& control) {
    if (control.threadDone.exchange(true)) return;
    const std::lock_guard lock(mutex_);
    --runningThreads_;
    changed_.notify_all();
}

bool MusicPlayer::isPlaying() const {
    const std::lock_guard lock(mutex_);
    return runningThreads_ > 0;
}

bool MusicPlayer::waitUntilIdle(std::uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return runningThreads_ == 0; });
}

void MusicPlayer::copyToCurrentPath(const char* path) {
    // A one-element file-name list: the text and an empty text after it.
    const std::size_t length = std::min(std::strlen(path), currentPath_.size() - 2);
    std::memcpy(currentPath_.data(), path, length);
    currentPath_[length] = '\0';
    currentPath_[length + 1] = '\0';
}

void MusicPlayer::setCurrentPath(const char* path) {
    const Operation operation(*this);
    copyToCurrentPath(path != nullptr ? path : "");
}

void MusicPlayer::setPlaylistActive() {
    const Operation operation(*this);
    playlistActive_ = true;
}

bool MusicPlayer::playlistActive() {
    const Operation operation(*this);
    return playlistActive_;
}

// ---- Play order --------------------------------------------------------------

void MusicPlayer::startFromPath(const char* path) {
    const Operation operation(*this);
    copyToCurrentPath(path != nullptr ? path : "");
    if (loadAndOpenFirstLocked()) startPlaybackLocked();
}

bool MusicPlayer::loadAndOpenFirst() {
    const Operation operation(*this);
    return loadAndOpenFirstLocked();
}

bool MusicPlayer::loadAndOpenFirstLocked() {
    clearPlayList();
    if (!playOrder_.isPlaylistFileName(currentPath_.data())) {
        // A single media file plays once: no list follows it.
        stopCurrentLocked();
        if (!openCurrent(true)) return false;
        readyToStart_ = true;
        started_ = false;
        return true;
    }
    if (playOrder_.loadFromFile(currentPath_.data()) == 0) {
        resetPlayerLocked();
        return false;
    }
    playlistActive_ = true;
    return openFirstEntry();
}

bool MusicPlayer::openFirstEntry() {
    stopCurrentLocked();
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
    resetPlayerLocked();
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
    stopCurrentLocked();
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
    startPlaybackLocked();
}

void MusicPlayer::advance(bool repeat) {
    const Operation operation(*this);
    advanceLocked(repeat);
}

void MusicPlayer::advanceLocked(bool repeat) {
    if (!playlistActive_) return;
    if (playOrder_.position() < playOrder_.count() - 1) {
        playOrder_.setPosition(playOrder_.position() + 1);
        playEntryAtPosition();
    } else if (repeat) {
        if (playOrder_.count() > 0) playOrder_.setPosition(0);
        playEntryAtPosition();
    } else {
        stopCurrentLocked();
        clearPlayList();
    }
}

void MusicPlayer::startPlayback() {
    const Operation operation(*this);
    startPlaybackLocked();
}

void MusicPlayer::startPlaybackLocked() {
    if (!readyToStart_) return;
    readyToStart_ = false;
    started_ = true;
    if (isMp3_) {
        std::shared_ptr<Mp3Control> control = mp3Control_;
        if (!control) return;
        {
            const std::lock_guard lock(mutex_);
            ++runningThreads_;
        }
        if (!mp3Thread_.start([this, control] { runMp3Thread(control); })) {
            threadEnded(*control);
            return;
        }
        mp3Thread_.setPriority(ThreadPriority::BelowNormal);
    } else {
        std::shared_ptr<MciControl> control = mciControl_;
        if (!control) return;
        {
            const std::lock_guard lock(mutex_);
            ++runningThreads_;
        }
        if (!mciThread_.start([this, control] { runMciThread(control); })) threadEnded(*control);
    }
}

void MusicPlayer::stopCurrent() {
    const Operation operation(*this);
    stopCurrentLocked();
}

void MusicPlayer::stopCurrentLocked() {
    if (isMp3_) {
        std::shared_ptr<Mp3Control> control = mp3Control_;
        if (mp3Thread_.isStarted() && control) {
            if (mp3Thread_.isCurrent()) {
                // The thread's own hand-over: it is ending by itself.
                mp3Thread_.release();
            } else {
                mp3Thread_.setPriority(ThreadPriority::Highest);
                bool finished = false;
                {
                    const std::lock_guard lock(control->mutex);
                    finished = control->finished;
                    control->stopRequest = true;
                    // Hand the queued sound back now, so that a thread waiting
                    // for the device sees the request after this frame. The
                    // thread closes its device only under this same mutex.
                    if (!finished) {
                        if (WaveOutDevice* device = control->deviceSlot.load()) device->reset();
                    }
                }
                if (finished) {
                    // The file has ended; its hand-over must not start anything now.
                    const std::lock_guard lock(mutex_);
                    control->handOverCancelled = true;
                    changed_.notify_all();
                }
                if (!mp3Thread_.waitForEnd(timeouts_.mp3StopMs) && mp3Thread_.terminate()) {
                    threadEnded(*control);
                    if (WaveOutDevice* device = control->deviceSlot.load()) {
                        device->reset();
                        device->close();
                    }
                }
                mp3Thread_.release();
            }
        }
        // The decoder goes with the last owner: a thread left to
        // finish keeps it until it ends.
        mp3Control_.reset();
        return;
    }
    std::shared_ptr<MciControl> control = mciControl_;
    if (mciThread_.isStarted() && control) {
        mciThread_.setPriority(ThreadPriority::Highest);
        {
            const std::lock_guard lock(control->mutex);
            control->stopRequest = true;
        }
        if (!mciThread_.waitForEnd(timeouts_.mciStopMs)) {
            control->abandoned = true;
            if (mciThread_.terminate()) threadEnded(*control);
        }
        mciThread_.release();
    }
    mci_.sendString("close sounder wait", mciFormatReply_.data(),
                    static_cast<std::uint32_t>(mciFormatReply_.size()));
    mciControl_.reset();
}

void MusicPlayer::resetPlayer() {
    const Operation operation(*this);
    resetPlayerLocked();
}

void MusicPlayer::resetPlayerLocked() {
    stopCurrentLocked();
    isMp3_ = false;
    readyToStart_ = false;
    started_ = false;
    currentPath_[0] = '\0';
    currentPath_[1] = '\0';
}

void MusicPlayer::stopAndRewind() {
    const Operation operation(*this);
    if (!started_) return;
    stopCurrentLocked();
    started_ = false;
    // Without going on: a stopped saver must stay silent even when the
    // entry no longer opens.
    openCurrent(false);
    readyToStart_ = true;
    started_ = false;
}

void MusicPlayer::handleEndNotice(std::uintptr_t token) {
    const Operation operation(*this);
    // Only the notice of the entry that is playing ends it; a late one of an
    // entry stopped meanwhile is dropped.
    if (isMp3_ || !mciControl_ || mciControl_->generation != token) return;
    stopCurrentLocked();
    advanceLocked(repeatFlag_.load());
}

// ---- MCI playback ------------------------------------------------------------

void MusicPlayer::showMciError(std::uint32_t code, const char* caption) {
    char text[1024] = {};
    mci_.errorString(code, text, sizeof text);
    messages_.show(nullptr, text, caption, MessageButtons::Ok, MessageIcon::Exclamation);
}

bool MusicPlayer::openMci() {
    isMp3_ = false;
    auto control = std::make_shared<MciControl>();
    control->generation = ++generation_;
    const char* path = currentPath_.data();
    char* reply = mciReply_.data();
    const auto replySize = static_cast<std::uint32_t>(mciReply_.size());
    const auto fail = [this](std::uint32_t code, const char* caption) {
        showMciError(code, caption);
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

bool MusicPlayer::sendPlayCommand(const MciControl& control, bool fromStart, char* reply) {
    std::string command = "play sounder";
    if (control.isCdTrack && fromStart) command += std::string(" from ") + control.startTrack;
    if (control.isCdTrack && !control.isLastTrack)
        command += std::string(" to ") + control.endTrack;
    command += " notify";
    const std::uint32_t error = mci_.sendString(command.c_str(), reply, 1024);
    if (control.isCdTrack) return true;
    if (error != 0) {
        showMciError(error, "Could not play");
        return false;
    }
    return true;
}

void MusicPlayer::runMciThread(const std::shared_ptr<MciControl>& shared) {
    MciControl& control = *shared;
    char reply[1024] = {};
    const std::int32_t margin = control.isCdTrack ? (control.isLastTrack ? 200 : 100) : 0;
    if (sendPlayCommand(control, true, reply)) {
        for (;;) {
            std::unique_lock lock(control.mutex);
            if (control.abandoned) break;
            if (control.stopRequest) {
                const std::uint32_t error =
                    mci_.sendString("stop sounder wait", reply, sizeof reply);
                control.finished = true;
                lock.unlock();
                if (error != 0) showMciError(error, "Could not stop");
                break;
            }
            std::uint32_t error =
                mci_.sendString("status sounder position wait", reply, sizeof reply);
            if (error != 0) {
                lock.unlock();
                showMciError(error, "Could not get position");
                break;
            }
            // Other media end where their position reaches their length.
            const std::int32_t position =
                control.isCdTrack ? cdPositionMs(reply, control.startTrack, control.lengthMs)
                                  : replyNumber(reply);
            const bool atEnd = (control.isCdTrack || control.lengthMs > 0) &&
                               static_cast<std::int64_t>(position) + margin >= control.lengthMs;
            if (atEnd) {
                error = mci_.sendString("stop sounder", reply, sizeof reply);
                lock.unlock();
                if (error != 0) {
                    showMciError(error, "Could not stop device at end");
                } else {
                    notifier_.postEntryEnded(control.generation);
                }
                break;
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(timeouts_.mciPollMs));
        }
    }
    threadEnded(control);
}

// ---- MP3 playback ------------------------------------------------------------

bool MusicPlayer::openMp3() {
    isMp3_ = true;
    auto control = std::make_shared<Mp3Control>();
    control->decoder = std::make_unique<FileDecoder>();
    control->channelSelection = ChannelSelection::Both;
    const StreamError error = control->decoder->open(currentPath_.data());
    // The entry stays open, found or not, until stopCurrent releases it.
    mp3Control_ = std::move(control);
    if (error != StreamError::None) {
        reportStreamError(messages_, error, currentPath_.data());
        return false;
    }
    return true;
}

void MusicPlayer::runMp3Thread(const std::shared_ptr<Mp3Control>& shared) {
    Mp3Control& control = *shared;
    FileDecoder& decoder = *control.decoder;
    auto sink = std::make_unique<WaveOutSink>(
        waveOut_, decoder.channelCount(control.channelSelection), decoder.firstFrame(),
        control.deviceSlot, messages_);
    decoder.start(*sink, control.channelSelection);
    bool stopped = false;
    for (;;) {
        {
            const std::lock_guard lock(control.mutex);
            if (control.stopRequest) {
                decoder.finish();
                sink->setStopping();
                sink.reset();  // drops the queued sound at once
                stopped = true;
                break;
            }
        }
        if (!decoder.decodeNext()) break;
    }
    if (!stopped) {
        bool goOn = false;
        {
            // A stop that comes now waits for the drain.
            const std::lock_guard lock(control.mutex);
            decoder.finish();
            sink.reset();
            control.finished = true;
            goOn = !control.stopRequest;
        }
        if (goOn) handOver(shared);
    }
    threadEnded(control);
}

void MusicPlayer::handOver(const std::shared_ptr<Mp3Control>& control) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_ || control->handOverCancelled; });
        if (control->handOverCancelled) return;
        busy_ = true;
    }
    if (isMp3_ && mp3Control_ == control) {
        stopCurrentLocked();
        advanceLocked(repeatFlag_.load());
    }
    const std::lock_guard lock(mutex_);
    busy_ = false;
    changed_.notify_all();
}

}  // namespace zenlith
