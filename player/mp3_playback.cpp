#include "player/mp3_playback.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "player/wave_out_sink.h"

namespace zenlith {

struct Mp3Playback::Shared {
    Shared(std::shared_ptr<SoundOutput> out, EntryEndNotifier& notices, std::uintptr_t name)
        : output(std::move(out)), token(name), notifier(&notices) {}

    const std::shared_ptr<SoundOutput> output;
    const std::uintptr_t token;
    std::atomic<bool> stopRequest{false};
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Playing;
    bool finishRequest = false;
    std::unique_ptr<Mp3Entry> entry;  // handed to the thread
    WaveOutSink* sink = nullptr;      // the thread's, for a stop to interrupt
    std::optional<SoundError> sound;
    // The owner's, until its stop: null from then on.
    EntryEndNotifier* notifier;

    // With the mutex held.
    void post() {
        if (notifier != nullptr) notifier->postEntryEnded(token);
    }
};

namespace {

using Shared = Mp3Playback::Shared;
using State = Mp3Playback::State;

unsigned channelsOf(const Mp3Entry& entry) {
    // Must be the same selection that decodeEntry() starts the decoder with, or the sink's channel
    // count would not match the samples.
    return entry.decoder.channelCount(ChannelSelection::Both);
}

unsigned sampleRateOf(const Mp3Entry& entry) {
    return entry.decoder.firstFrame().sampleRate();
}

// Tells the owner when the device fails or plays again.
class SoundNotices final : public SoundWatcher {
  public:
    explicit SoundNotices(Shared& shared) : s_(shared) {}
    void soundFailed(SoundError error) override { tell(error); }
    void soundPlays() override { tell(SoundError::None); }

  private:
    void tell(SoundError error) {
        const std::lock_guard lock(s_.mutex);
        if (s_.sound == error) return;
        s_.sound = error;
        s_.post();
    }

    Shared& s_;
};

// Decodes the entry's frames into the sink; false when a stop came first.
bool decodeEntry(Mp3Entry& entry, PcmSink& sink, const std::atomic<bool>& stopRequest) {
    FileDecoder& decoder = entry.decoder;
    decoder.start(sink, ChannelSelection::Both);
    bool stopped = false;
    for (;;) {
        // Looked at once per frame. Relaxed order is enough, since no other data is read on the
        // strength of this flag here.
        if (stopRequest.load(std::memory_order_relaxed)) {
            stopped = true;
            break;
        }
        if (!decoder.decodeNext()) break;
    }
    decoder.finish();
    return !stopped;
}

// Replaces the thread's sink; the old one has been drained or stopped.
void setSink(Shared& s, std::unique_ptr<WaveOutSink>& sink, std::unique_ptr<WaveOutSink> next) {
    {
        const std::lock_guard lock(s.mutex);
        s.sink = next.get();
        // A stop that came while no sink was set had nothing to interrupt, so it is passed on to
        // the new sink here.
        if (next && s.stopRequest) next->interrupt();
    }
    sink = std::move(next);
}

// At the end of a file: asks the owner what follows and waits for the
// answer. Null when nothing follows, on a stop, or when no answer came.
std::unique_ptr<Mp3Entry> awaitSuccessor(Shared& s) {
    std::unique_lock lock(s.mutex);
    s.state = State::AtEnd;
    s.post();
    s.changed.wait_for(lock, std::chrono::milliseconds(Mp3Playback::kAnswerWaitMs),
                       [&] { return s.stopRequest || s.entry || s.finishRequest; });
    s.state = State::Playing;
    s.finishRequest = false;
    return std::move(s.entry);
}

void run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_ptr<Mp3Entry> entry;
    {
        const std::lock_guard lock(s.mutex);
        entry = std::move(s.entry);
    }
    SoundNotices notices(s);
    std::unique_ptr<WaveOutSink> sink;
    bool stopped = false;
    while (entry && !stopped) {
        if (!sink || !sink->carries(sampleRateOf(*entry), channelsOf(*entry))) {
            // Another format: the old stream is heard to its end first.
            if (sink && !sink->drain()) {
                stopped = true;
                break;
            }
            setSink(s, sink, nullptr);
            setSink(s, sink,
                    std::make_unique<WaveOutSink>(*s.output, channelsOf(*entry),
                                                  entry->decoder.firstFrame(), notices));
        }
        stopped = !decodeEntry(*entry, *sink, s.stopRequest);
        // A file joined from streams of other formats: its next part plays
        // as the next entry would, the device opened again at its rate.
        if (!stopped && entry->decoder.hasNextPart() &&
            entry->decoder.openNextPart() == StreamError::None) {
            continue;
        }
        if (!stopped) {
            entry = awaitSuccessor(s);
            stopped = s.stopRequest;
        }
    }
    if (sink) {
        if (!stopped) stopped = !sink->drain();
        if (stopped) sink->setStopping();
        setSink(s, sink, nullptr);
    }
    entry.reset();
    const std::lock_guard lock(s.mutex);
    // With the state: an owner that gets the notice finds the thread ended.
    s.state = State::Ended;
    if (!stopped) s.post();
}

}  // namespace

Mp3Playback::Mp3Playback(std::shared_ptr<SoundOutput> output, EntryEndNotifier& notifier,
                         std::uintptr_t token)
    : shared_(std::make_shared<Shared>(std::move(output), notifier, token)) {}

Mp3Playback::~Mp3Playback() {
    stop(stopTimeoutMs_);
}

bool Mp3Playback::start(std::unique_ptr<Mp3Entry> entry, std::uint32_t stopTimeoutMs) {
    stopTimeoutMs_ = stopTimeoutMs;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->entry = std::move(entry);
    }
    // The thread gets its own reference to the block and no pointer to this object, which it may
    // outlive.
    std::shared_ptr<Shared> shared = shared_;
    if (!thread_.start([shared] { run(shared); })) {
        const std::lock_guard lock(shared_->mutex);
        // No thread will ever set this, and state() would otherwise go on reporting Playing.
        shared_->state = State::Ended;
        return false;
    }
    thread_.setPriority(ThreadPriority::BelowNormal);
    return true;
}

Mp3Playback::State Mp3Playback::state() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

std::uintptr_t Mp3Playback::token() const {
    return shared_->token;
}

std::optional<SoundError> Mp3Playback::sound() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->sound;
}

bool Mp3Playback::offer(std::unique_ptr<Mp3Entry>& entry) {
    {
        const std::lock_guard lock(shared_->mutex);
        // Checked before the move, so a refused entry remains the caller's.
        if (shared_->state != State::AtEnd || shared_->stopRequest) return false;
        shared_->entry = std::move(entry);
        // Set here without waiting for the thread to wake, so a second offer() or a finish() for
        // the same file end has no effect.
        shared_->state = State::Playing;
    }
    shared_->changed.notify_all();
    return true;
}

void Mp3Playback::finish() {
    {
        const std::lock_guard lock(shared_->mutex);
        // A request left over from another moment would cut short the wait at the next file's end.
        if (shared_->state != State::AtEnd) return;
        shared_->finishRequest = true;
        shared_->state = State::Playing;
    }
    shared_->changed.notify_all();
}

bool Mp3Playback::stop(std::uint32_t timeoutMs) {
    if (!thread_.isStarted()) return true;
    thread_.setPriority(ThreadPriority::Highest);
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopRequest = true;
        // The owner no longer listens: a thread left behind posts nothing.
        shared_->notifier = nullptr;
        if (shared_->sink != nullptr) shared_->sink->interrupt();
    }
    shared_->changed.notify_all();
    const bool ended = thread_.waitForEnd(timeoutMs) || thread_.terminate();
    thread_.release();
    return ended;
}

}  // namespace zenlith
