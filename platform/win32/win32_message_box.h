#pragma once

#include "platform/message_box.h"

namespace zenlith {

// Real Windows message boxes (MessageBoxA).
class Win32MessageBox final : public MessageBoxService {
public:
    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;
};

// The message boxes of a run that must show none (a box would take the focus
// from the full-screen saver, which then ends): each goes to the debugger's
// output as "caption: text", and a question is answered Yes.
class Win32DebugOutputMessages final : public MessageBoxService {
public:
    MessageResult show(WindowHandle owner, std::string_view text, std::string_view caption,
                       MessageButtons buttons, MessageIcon icon) override;
};

}  // namespace zenlith
