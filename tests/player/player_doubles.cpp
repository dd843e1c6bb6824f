#include "tests/player/player_doubles.h"

#include <chrono>
#include <strings.h>

namespace zenlith::testing {

namespace {
bool endsWith(const std::string& text, const char* ending) {
    const std::size_t n = std::char_traits<char>::length(ending);
    return text.size() >= n && ::strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}
}  // namespace

bool VectorPlayOrder::isPlaylistFileName(const char* path) const {
    const std::string text = path;
    return endsWith(text, ".lst") || endsWith(text, ".txt") || endsWith(text, ".m3u");
}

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
    if (!posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !tokens_.empty(); })) {
        return false;
    }
    token = tokens_.front();
    tokens_.pop_front();
    return true;
}

MessageResult LockedMessageBox::show(WindowHandle, std::string_view text,
                                     std::string_view caption, MessageButtons,
                                     MessageIcon icon) {
    const std::lock_guard lock(mutex_);
    shown_.push_back({std::string(text), std::string(caption), icon});
    return MessageResult::Ok;
}

std::vector<LockedMessageBox::Shown> LockedMessageBox::shown() const {
    const std::lock_guard lock(mutex_);
    return shown_;
}

void PcmCollector::putSample(int channel, int sample) {
    frame_[channel].push_back(static_cast<std::int16_t>(sample));
}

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

}  // namespace zenlith::testing
