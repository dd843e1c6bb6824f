/*
 * Keeps in memory what the player would otherwise exchange with list files, a window and a sound
 * device, so that a test can read it back. Notices and message boxes may arrive on the player's
 * thread while the test reads on its own, so those two classes take a mutex in each method; the
 * play order and the PCM collector have none and belong to one thread at a time. Two helpers
 * supply the expected PCM of an MPEG file and a generated wave file.
 */
#include "tests/player/player_doubles.h"

#include "mpegaudio/file_decoder.h"
#include "tests/support/recording_message_box.h"

#include <strings.h>
#include <chrono>
#include <fstream>

namespace zenlith::testing {

namespace {
// Ignores case, so "A.M3U" ends with ".m3u". The length is tested first because size() - n would
// wrap around for a text shorter than the ending.
bool endsWith(const std::string& text, const char* ending) {
    const std::size_t n = std::char_traits<char>::length(ending);
    return text.size() >= n && ::strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}
}  // namespace

bool VectorPlayOrder::isPlaylistFileName(const char* path) const {
    const std::string text = path;
    return endsWith(text, ".lst") || endsWith(text, ".txt") || endsWith(text, ".m3u");
}

// An unknown name and an empty list both return 0 and leave the current entries and position as
// they were.
int VectorPlayOrder::loadFromFile(const char* path) {
    const auto it = lists.find(path);
    if (it == lists.end() || it->second.empty()) return 0;
    entries = it->second;
    position_ = 0;
    return count();
}

const char* VectorPlayOrder::pathAt(int index) const {
    return entries.at(static_cast<std::size_t>(index)).c_str();
}

// Removes every entry with this path, in any case. The entries are replaced only after the loop,
// so a path obtained from pathAt() stays valid while it is compared.
void VectorPlayOrder::removeByPath(const char* path) {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        if (::strcasecmp(entry.c_str(), path) != 0) kept.push_back(entry);
    }
    entries = kept;
    if (position_ >= count()) position_ = 0;
}

void VectorPlayOrder::clear() {
    entries.clear();
    position_ = 0;
}

void QueuedNotifier::postEntryEnded(std::uintptr_t token) {
    const std::lock_guard lock(mutex_);
    tokens_.push_back(token);
    posted_.notify_all();
}

bool QueuedNotifier::next(std::uintptr_t& token, unsigned timeoutMs) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a notice posted earlier returns at once; on a
    // timeout the token is left unchanged.
    if (!posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !tokens_.empty(); })) {
        return false;
    }
    token = tokens_.front();
    tokens_.pop_front();
    return true;
}

MessageResult LockedMessageBox::show(WindowHandle, std::string_view text, std::string_view caption,
                                     MessageButtons, MessageIcon icon) {
    const std::lock_guard lock(mutex_);
    shown_.push_back({std::string(text), std::string(caption), icon});
    return MessageResult::Ok;
}

// Returns a copy made under the lock, so the caller can walk through it while other threads add
// boxes.
std::vector<LockedMessageBox::Shown> LockedMessageBox::shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
}

void PcmCollector::putSample(int channel, int sample) {
    frame_[channel].push_back(static_cast<std::int16_t>(sample));
}

// Channel 0 sets the frame's length, and a shorter channel 1 is filled up with zeros. Samples go
// out low byte first: 0x1234 becomes 34 12.
void PcmCollector::endFrame() {
    const std::size_t n = frame_[0].size();
    for (std::size_t i = 0; i < n; ++i) {
        for (unsigned c = 0; c < channels_; ++c) {
            const std::int16_t v = i < frame_[c].size() ? frame_[c][i] : 0;
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    frame_[0].clear();
    frame_[1].clear();
}

std::vector<std::uint8_t> devicePcm(const std::string& path) {
    FileDecoder decoder;
    if (decoder.open(path.c_str()) != StreamError::None) return {};
    PcmCollector collector(decoder.channelCount());
    decoder.decodeInto(collector);
    return collector.bytes;
}

void writeWaveFile(const std::string& path, unsigned ms) {
    const std::uint32_t rate = 44100;
    // The product is formed in 32 bits, so ms may be at most 97391.
    const std::uint32_t frames = rate * ms / 1000;
    std::ofstream out(path, std::ios::binary);
    const auto le = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out.write("RIFF", 4);
    // The size after the first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's head, then 4 bytes a frame.
    le(36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    le(16, 4);
    le(1, 2);  // PCM
    le(2, 2);
    le(rate, 4);
    le(rate * 4, 4);
    le(4, 2);
    le(16, 2);
    out.write("data", 4);
    le(frames * 4, 4);
    // i / 2 gives both channels the same value: a ramp from 0 to 1980 that repeats every 100
    // frames, or 441 times a second.
    for (std::uint32_t i = 0; i < frames * 2; ++i) le((i / 2 % 100) * 20, 2);
}

}  // namespace zenlith::testing
