#pragma once

#include "platform/message_box.h"

namespace zenlith {

// Stands in for the process's message boxes in objects that exist before
// start-up has made them: it passes every message on to the service bound
// at start-up. Unbound, it shows nothing and answers questions with No.
class MessageBoxRelay final : public MessageBoxService {
  public:
    void bind(MessageBoxService* target) { target_ = target; }

    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;

  private:
    MessageBoxService* target_ = nullptr;
};

}  // namespace zenlith
