#include "tests/player/fake_mci.h"

#include <algorithm>
#include <cstdio>

namespace zenlith::testing {

std::uint32_t FakeMci::sendString(const char* command, char* reply, std::uint32_t replySize) {
    const std::lock_guard lock(mutex_);
    const std::string text = command;
    commands_.push_back(text);
    threads_.push_back(std::this_thread::get_id());
    Answer result;
    if (text.rfind("status sounder position", 0) == 0 && !positions_.empty()) {
        result.reply = positions_.front();
        if (positions_.size() > 1) positions_.pop_front();
    } else {
        // A medium whose position has reached its length has stopped, unless
        // a test says otherwise.
        if (text.rfind("status sounder mode", 0) == 0) result.reply = "stopped";
        for (const auto& [prefix, a] : answers_) {
            if (text.rfind(prefix, 0) == 0) {
                result = a;
                break;
            }
        }
    }
    if (reply != nullptr && replySize > 0) {
        std::snprintf(reply, replySize, "%s", result.reply.c_str());
    }
    return result.error;
}

bool FakeMci::errorString(std::uint32_t error, char* text, std::uint32_t textSize) {
    std::snprintf(text, textSize, "MCI error %u", error);
    return true;
}

void FakeMci::answer(const std::string& prefix, Answer a) {
    const std::lock_guard lock(mutex_);
    answers_.emplace_back(prefix, std::move(a));
}

void FakeMci::queuePositions(std::vector<std::string> replies) {
    const std::lock_guard lock(mutex_);
    positions_.assign(replies.begin(), replies.end());
}

std::vector<std::string> FakeMci::commands() const {
    const std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> FakeMci::commandsWithoutPolls() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> kept;
    for (const std::string& c : commands_) {
        // Only this exact text counts as a poll; a position query worded otherwise stays in the
        // list.
        if (c != "status sounder position wait") kept.push_back(c);
    }
    return kept;
}

std::vector<std::size_t> FakeMci::threadsPerDevice() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::size_t> counts;
    std::vector<std::thread::id> seen;
    bool open = false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (commands_[i].rfind("open ", 0) == 0 && !open) {
            open = true;
            seen.clear();
        }
        if (!open) continue;
        if (std::find(seen.begin(), seen.end(), threads_[i]) == seen.end()) {
            seen.push_back(threads_[i]);
        }
        if (commands_[i] == "close sounder wait") {
            counts.push_back(seen.size());
            open = false;
        }
    }
    return counts;
}

}  // namespace zenlith::testing
