#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mci.h"

namespace zenlith::testing {

// MCI with scripted answers. A command gets the first answer whose key it
// starts with; "status sounder position" answers come from a queue (the last
// one repeats). Every command is logged.
class FakeMci final : public Mci {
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

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Answer>> answers_;
    std::deque<std::string> positions_;
    std::vector<std::string> commands_;
};

}  // namespace zenlith::testing
