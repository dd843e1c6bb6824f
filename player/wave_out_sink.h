#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "platform/sound_output.h"

namespace zenlith {

// What a sink tells of its device, on the sink's thread.
class SoundWatcher {
  public:
    // The device did not open (NoDevice, FormatRefused) or went away
    // (DeviceLost): the music goes on in time without it.
    virtual void soundFailed(SoundError error) = 0;
    // A stream is open on the device, the first or a new one.
    virtual void soundPlays() = 0;

  protected:
    ~SoundWatcher() = default;
};

// Plays decoded PCM through the sound output: the samples of 32 frames,
// interleaved, make one write. One sink is one continuous stream: the
// samples of files that follow each other in it join without a gap.
// drain() plays out what is left; setStopping() or interrupt() drop it.
//
// Without a device (none opened, or the one it had went away) the sink goes
// on in the sound's own time, its buffers unheard, and opens the device
// again at most once every kRetryMs: the music goes on from the buffer after
// the device is back.
//
// Used by one thread (the MP3 thread); interrupt() may come from any thread.
class WaveOutSink final : public PcmSink {
  public:
    static constexpr std::uint32_t kFramesPerBuffer = 32;
    static constexpr std::chrono::milliseconds kRetryMs{1000};

    // Opens the stream; the watcher hears whether it did.
    WaveOutSink(SoundOutput& output, unsigned channelCount, const FrameHeader& firstFrame,
                SoundWatcher& watcher);
    // Drains, unless stopping or drained already, and closes the stream.
    ~WaveOutSink() override;
    WaveOutSink(const WaveOutSink&) = delete;
    WaveOutSink& operator=(const WaveOutSink&) = delete;

    void putSample(int channel, int sample) override;
    void putSlot(int channel, const std::int16_t (&samples)[32]) override;
    void endFrame() override;
    void setStopping() override { stopping_ = true; }

    // Whether samples of this rate and channel count go on in this stream.
    bool carries(unsigned sampleRate, unsigned channelCount) const;
    // Writes what is left (the part-filled buffer with its samples only) and
    // waits until all of it has been heard. False when interrupted: the
    // sound is dropped then.
    bool drain();
    // Any thread: ends the sink's waits at once, and its sound is dropped.
    void interrupt();

    // Bytes of a buffer of 32 frames like the first.
    std::uint32_t bufferSize() const { return bufferSize_; }
    const SoundFormat& format() const { return format_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Hands the part of the fill buffer written so far to the stream.
    void writeBuffer();
    std::uint32_t usedFrames() const;
    SoundError openStream();
    // Closes the stream; drop: what it holds is not played out.
    void closeStream(bool drop);
    // Waits until then (the time a sound given to no device would have been
    // heard); false when interrupted.
    bool waitUntil(Clock::time_point until);

    SoundOutput& output_;
    SoundWatcher& watcher_;
    unsigned channelCount_;
    std::uint32_t bufferSize_;
    std::uint32_t capacity_;  // samples the fill buffer holds
    SoundFormat format_;
    std::unique_ptr<std::int16_t[]> fill_;
    std::array<std::uint32_t, 2> writeOffset_{};  // where each channel's next sample goes
    std::uint32_t framesInBuffer_ = 0;
    bool stopping_ = false;
    bool drained_ = false;
    // Without a stream: the next try to open one, and when the buffers given
    // to none would have been heard.
    Clock::time_point nextOpen_;
    Clock::time_point unheardUntil_;

    // The stream and the interrupt, against interrupt() from another thread.
    std::mutex mutex_;
    std::condition_variable interruptChanged_;
    std::unique_ptr<SoundStream> stream_;
    bool interrupted_ = false;
};

}  // namespace zenlith
