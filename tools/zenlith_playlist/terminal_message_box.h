#pragma once

#include "platform/message_box.h"

namespace zenlith {

// Message boxes of a command-line tool: "caption: text" on standard error.
// A question takes the answer given on the command line; without one it is
// asked on the terminal, and answered No when there is no terminal.
class TerminalMessageBox final : public MessageBoxService {
  public:
    enum class Answer { Ask, Yes, No };

    explicit TerminalMessageBox(Answer answer) : answer_(answer) {}

    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;

  private:
    bool ask() const;

    Answer answer_;
};

}  // namespace zenlith
