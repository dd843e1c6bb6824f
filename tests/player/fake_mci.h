#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media_player.h"
#include "platform/win32/mci_media_player.h"

namespace zenlith::testing {

// MCI with scripted answers. A command gets the first answer whose key it
// starts with; "status sounder position" answers come from a queue (the last
// one repeats), "status sounder mode" is "stopped" unless scripted. Every
// command is logged, with the thread that sent it.
class FakeMci final : public MciStrings {
  public:
    struct Answer {
        std::uint32_t error = 0;
        std::string reply;
    };

    std::uint32_t sendString(const char* command, char* reply, std::uint32_t replySize) override;
    bool errorString(std::uint32_t error, char* text, std::uint32_t textSize) override;

    void answer(const std::string& prefix, Answer a);
    void queuePositions(std::vector<std::string> replies);
    std::vector<std::string> commands() const;
    // Commands other than the position polls.
    std::vector<std::string> commandsWithoutPolls() const;
    // How many threads the commands from the first "open" up to its
    // "close sounder wait" came from, for each device opened.
    std::vector<std::size_t> threadsPerDevice() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Answer>> answers_;
    std::deque<std::string> positions_;
    std::vector<std::string> commands_;
    std::vector<std::thread::id> threads_;
};

// The Windows media layer over a scripted MCI: MCI's command strings as the
// Windows program sends them.
class FakeMciLayer final : public MediaLayer {
  public:
    FakeMciLayer() : mci_(std::make_shared<FakeMci>()) {}
    std::unique_ptr<MediaPlayer> newPlayer() override {
        return std::make_unique<MciMediaPlayer>(mci_);
    }
    FakeMci& mci() { return *mci_; }

  private:
    std::shared_ptr<FakeMci> mci_;
};

}  // namespace zenlith::testing
