#include "platform/stderr_message_box.h"

#include <cstdio>

namespace zenlith {

MessageResult StderrMessageBox::show(WindowHandle, std::string_view text,
                                     std::string_view caption, MessageButtons buttons,
                                     MessageIcon) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    switch (buttons) {
        case MessageButtons::Ok: return MessageResult::Ok;
        case MessageButtons::OkCancel:
            return questionAnswer_ == MessageResult::Yes ? MessageResult::Ok
                                                         : MessageResult::Cancel;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return questionAnswer_;
    }
    return MessageResult::Ok;
}

}  // namespace zenlith
