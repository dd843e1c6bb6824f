#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "mpegaudio/pcm_sink.h"
#include "platform/message_box.h"
#include "player/entry_end_notifier.h"
#include "player/play_order.h"

namespace zenlith::testing {

// A play order over a vector; list files are looked up in `lists`.
class VectorPlayOrder final : public PlayOrder {
  public:
    bool isPlaylistFileName(const char* path) const override;
    int loadFromFile(const char* path) override;
    int droppedEntries() const override { return 0; }
    int count() const override { return static_cast<int>(entries.size()); }
    int position() const override { return position_; }
    void setPosition(int position) override { position_ = position; }
    const char* pathAt(int index) const override;
    void removeByPath(const char* path) override;
    void clear() override;

    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::string> entries;

  private:
    int position_ = 0;
};

// Notices queued for the test's thread, as a window's message queue would.
class QueuedNotifier final : public EntryEndNotifier {
  public:
    void postEntryEnded(std::uintptr_t token) override;
    // The next notice, or false after timeoutMs.
    bool next(std::uintptr_t& token, unsigned timeoutMs);

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::uintptr_t> tokens_;
};

// Records message boxes from any thread.
class LockedMessageBox final : public MessageBoxService {
  public:
    struct Shown {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };
    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;
    std::vector<Shown> shown() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
};

// Collects decoded PCM as the device would receive it.
class PcmCollector final : public PcmSink {
  public:
    explicit PcmCollector(unsigned channels) : channels_(channels) {}
    void putSample(int channel, int sample) override;
    void endFrame() override;
    void setStopping() override {}

    std::vector<std::uint8_t> bytes;

  private:
    unsigned channels_;
    std::vector<std::int16_t> frame_[2];
};

// What a wave-out device receives for an MPEG audio file: the decoder's
// output, interleaved, nothing added.
std::vector<std::uint8_t> devicePcm(const std::string& path);

// Writes a 44.1 kHz 16-bit stereo wave file of a quiet tone, ms long.
void writeWaveFile(const std::string& path, unsigned ms);

}  // namespace zenlith::testing
