#include "player/media_playback.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zenlith {

struct MediaPlayback::Shared {
    Shared(std::unique_ptr<MediaPlayer> medium, EntryEndNotifier& notices, std::uintptr_t name)
        : player(std::move(medium)), notifier(notices), token(name) {}

    std::unique_ptr<MediaPlayer> player;  // the thread's from its start
    EntryEndNotifier& notifier;           // used only while the owner has not stopped the thread
    const std::uintptr_t token;
    Entry entry;
    std::uint32_t pollMs = 100;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopRequest = false;
    State state = State::Playing;
    MediaError error;
    bool failedAtEnd = false;
    bool played = false;
};

namespace {

using Shared = MediaPlayback::Shared;
using State = MediaPlayback::State;

constexpr std::int64_t kNearEndPollMs = 10;

// Opens and plays the medium and watches it to its end or to a stop
// request. What failed goes to error; true when a stop request ended it.
bool playMedium(Shared& s, MediaPlayer& player, MediaError& error, bool& atEnd) {
    const MediaPlayback::Entry& entry = s.entry;
    error = entry.isCdTrack ? player.openCdTrack(entry.track) : player.openFile(entry.path);
    if (error) return false;
    // A CD's answer to the play says nothing: a disc that does not play
    // fails at its position.
    MediaError playing = player.play();
    if (playing && !entry.isCdTrack) {
        error = std::move(playing);
        return false;
    }
    {
        const std::lock_guard lock(s.mutex);
        s.played = true;
    }
    const std::int32_t length = player.lengthMs();
    const std::int32_t margin = entry.isCdTrack ? (player.isLastTrack() ? 200 : 100) : 0;
    for (;;) {
        bool stopRequest = false;
        {
            const std::lock_guard lock(s.mutex);
            stopRequest = s.stopRequest;
        }
        if (stopRequest) {
            error = player.stop(true);
            return true;
        }
        MediaPosition where;
        if ((error = player.position(where))) return false;
        // A CD track ends where its position comes within the margin of
        // its length (the disc plays on); a file where the layer says so.
        const std::int64_t left = static_cast<std::int64_t>(length) - margin - where.ms;
        if (where.ended || (entry.isCdTrack && left <= 0)) {
            atEnd = true;
            error = player.stop(false);
            return false;
        }
        // Near the end, a look when it is due, so that the next entry follows
        // sooner; not so often that the layer's own playing suffers.
        std::int64_t waitMs = s.pollMs;
        if (length > 0 && left < waitMs) waitMs = std::max<std::int64_t>(left, kNearEndPollMs);
        std::unique_lock lock(s.mutex);
        s.changed.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return s.stopRequest; });
    }
}

void run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    MediaError error;
    bool atEnd = false;
    const bool stopped = playMedium(s, *s.player, error, atEnd);
    // Closed on the thread that opened it, before the owner hears of the
    // end: the next entry may open the device at once.
    s.player.reset();
    const std::lock_guard lock(s.mutex);
    s.state = stopped ? State::Stopped : error ? State::Failed : State::Ended;
    s.failedAtEnd = atEnd && error;
    s.error = std::move(error);
    // Under the lock: an owner that has asked for a stop is never posted to.
    if (!s.stopRequest) s.notifier.postEntryEnded(s.token);
}

}  // namespace

MediaPlayback::MediaPlayback(std::unique_ptr<MediaPlayer> player, EntryEndNotifier& notifier,
                             std::uintptr_t token)
    : shared_(std::make_shared<Shared>(std::move(player), notifier, token)) {}

MediaPlayback::~MediaPlayback() {
    stop(stopTimeoutMs_);
}

bool MediaPlayback::start(Entry entry, std::uint32_t pollMs, std::uint32_t stopTimeoutMs) {
    stopTimeoutMs_ = stopTimeoutMs;
    shared_->entry = std::move(entry);
    shared_->pollMs = pollMs;
    std::shared_ptr<Shared> shared = shared_;
    if (!thread_.start([shared] { run(shared); })) {
        const std::lock_guard lock(shared_->mutex);
        shared_->state = State::Failed;
        shared_->error = {MediaStep::Open, MediaFault::Failed, "No thread could be started."};
        return false;
    }
    return true;
}

MediaPlayback::State MediaPlayback::state() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::uintptr_t MediaPlayback::token() const {
    return shared_->token;
}

MediaError MediaPlayback::error() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

bool MediaPlayback::failedAtEnd() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->failedAtEnd;
}

bool MediaPlayback::played() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->played;
}

bool MediaPlayback::stop(std::uint32_t timeoutMs) {
    if (!thread_.isStarted()) return true;
    thread_.setPriority(ThreadPriority::Highest);
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopRequest = true;
    }
    shared_->changed.notify_all();
    const bool ended = thread_.waitForEnd(timeoutMs);
    // Where the system allows it; a thread ended so may hold the block's
    // lock, which is why the owner asks nothing more of it.
    if (!ended) thread_.terminate();
    thread_.release();
    return ended;
}

}  // namespace zenlith
