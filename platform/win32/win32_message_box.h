#pragma once

#include "platform/message_box.h"

namespace zenlith {

// Real Windows message boxes (MessageBoxA).
class Win32MessageBox final : public MessageBoxService {
public:
    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;
};

}  // namespace zenlith
