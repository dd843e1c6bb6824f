#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zenlith {

// PCM as the player makes it: signed 16-bit samples in the machine's order,
// channels interleaved, channel 0 first.
struct SoundFormat {
    std::uint32_t sampleRate = 44100;
    unsigned channels = 2;  // 1 or 2
    bool operator==(const SoundFormat&) const = default;
};

// What can go wrong with the sound, in the player's words.
enum class SoundError {
    None,
    NoDevice,       // no sound device, or one that does not open (no sound server)
    FormatRefused,  // the device does not play this format
    DeviceLost,     // the device went away while it played (its sound server ended)
    Interrupted,    // interrupt() ended the wait; the sound is dropped
};

// One open stream of sound on the system's default device. Used by one
// thread; interrupt() may come from any. Every wait is bounded: a device
// that stops playing is not waited for for ever.
class SoundStream {
  public:
    // Drops what has not been heard (unless drain() has played it out) and
    // closes the device.
    virtual ~SoundStream() = default;
    // Queues `frames` sample frames; waits while the device holds as much as
    // it takes.
    virtual SoundError write(const std::int16_t* samples, std::size_t frames) = 0;
    // Plays out everything written and waits until it has been heard, while
    // the device keeps up. The stream's last call but stop().
    virtual SoundError drain() = 0;
    // Sample frames heard since the open.
    virtual std::uint64_t position() = 0;
    // Drops everything queued at once.
    virtual void stop() = 0;
    // Any thread: ends the wait of write() or drain() at once, and every
    // later one; what was queued is dropped.
    virtual void interrupt() = 0;
};

// The system's sound output. Any thread.
class SoundOutput {
  public:
    struct Opened {
        std::unique_ptr<SoundStream> stream;  // null when error says why
        SoundError error = SoundError::None;
    };
    virtual ~SoundOutput() = default;
    virtual Opened open(const SoundFormat& format) = 0;
};

// How a drain waits for the sound to be heard, by the device's position:
// what is left must be heard within its duration and a margin, counted again
// from every move of the position, so a device that has stopped playing is
// not waited for much longer than its sound. A device that has not started
// yet is given kStartAllowance besides. A position that rests within
// kTail of the end for that long counts as the end (a sound server's
// latency may come to rest a few milliseconds short).
struct HeardWait {
    static constexpr std::chrono::milliseconds kMargin{500};
    static constexpr std::chrono::milliseconds kStartAllowance{1000};
    static constexpr std::chrono::milliseconds kTail{30};
    static constexpr std::chrono::milliseconds kPoll{10};

    // Frames heard so far, or none when the device cannot tell.
    std::function<std::optional<std::uint64_t>()> position;
    // Sleeps up to the time given; false when interrupted.
    std::function<bool(std::chrono::milliseconds)> pause;

    // Waits until `written` frames at `sampleRate` have been heard; None, or
    // Interrupted. A device that cannot tell its position ends the wait.
    SoundError until(std::uint64_t written, std::uint32_t sampleRate) const;
};

}  // namespace zenlith
