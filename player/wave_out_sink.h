#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "mpegaudio/frame_header.h"
#include "mpegaudio/pcm_sink.h"
#include "platform/message_box.h"
#include "platform/sound_output.h"

namespace zenlith {

// Plays decoded PCM through the sound output: the samples of 32 frames,
// interleaved, make one write. One sink is one continuous stream: the
// samples of files that follow each other in it join without a gap.
// drain() plays out what is left; setStopping() or interrupt() drop it.
//
// Used by one thread (the MP3 thread); interrupt() may come from any thread.
class WaveOutSink final : public PcmSink {
  public:
    static constexpr std::uint32_t kFramesPerBuffer = 32;

    // Opens the stream. A device that does not open ends the program with
    // exit code -1 after its message.
    WaveOutSink(SoundOutput& output, unsigned channelCount, const FrameHeader& firstFrame,
                MessageBoxService& messages);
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
    // Hands the part of the fill buffer written so far to the stream.
    void writeBuffer();
    std::uint32_t usedFrames() const;

    unsigned channelCount_;
    std::uint32_t bufferSize_;
    std::uint32_t capacity_;  // samples the fill buffer holds
    SoundFormat format_;
    std::unique_ptr<std::int16_t[]> fill_;
    std::array<std::uint32_t, 2> writeOffset_{};  // where each channel's next sample goes
    std::uint32_t framesInBuffer_ = 0;
    bool stopping_ = false;
    bool drained_ = false;

    std::mutex streamMutex_;  // the stream against interrupt()
    std::unique_ptr<SoundStream> stream_;
};

}  // namespace zenlith
