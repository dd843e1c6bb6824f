#pragma once

#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace zenlith {

// Why an entry did not play, in the words the user is told: the caption
// names the step, the text the reason.
struct PlayerProblem {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::Exclamation;
};

// Where the player tells its owner of its problems. The owner, which holds
// the user's attention, decides how they reach the user: a box in the
// settings process, a line on standard error, nothing modal while the saver
// runs. Called on the player's thread only (the sound device's problems
// reach it with the MP3 thread's notices).
class PlayerReporter {
  public:
    virtual void report(const PlayerProblem& problem) = 0;

  protected:
    ~PlayerReporter() = default;
};

// Each problem as a message box of its own, OK button, no owner window
// (printed by the command-line tools' message service).
class MessageBoxReporter final : public PlayerReporter {
  public:
    explicit MessageBoxReporter(MessageBoxService& messages) : messages_(messages) {}
    void report(const PlayerProblem& problem) override {
        messages_.show(nullptr, problem.text, problem.caption, MessageButtons::Ok, problem.icon);
    }

  private:
    MessageBoxService& messages_;
};

}  // namespace zenlith
