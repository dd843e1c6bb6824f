#pragma once

#include "platform/message_box.h"

namespace zenlith {

// Prints each message as "caption: text" on standard error and answers every
// question with a fixed reply, printed after it, for command-line tools
// without a dialog.
class StderrMessageBox final : public MessageBoxService {
public:
    explicit StderrMessageBox(MessageResult questionAnswer = MessageResult::No)
        : questionAnswer_(questionAnswer) {}

    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;

private:
    MessageResult questionAnswer_;
};

}  // namespace zenlith
