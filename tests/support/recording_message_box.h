#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace zenlith::testing {

// Records every message box and answers questions with a preset reply.
class RecordingMessageBox final : public MessageBoxService {
public:
    struct Shown {
        std::string text;
        std::string caption;
        MessageButtons buttons;
        MessageIcon icon;
        WindowHandle owner;
    };

    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;

    std::vector<Shown> shown;
    MessageResult answer = MessageResult::Ok;
};

}  // namespace zenlith::testing
