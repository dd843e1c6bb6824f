/*
 * Hands each message to the bound service, or, while there is none, answers at once with the
 * button that agrees to least.
 */
#include "playlist/message_box_relay.h"

namespace zenlith {

MessageResult MessageBoxRelay::show(WindowHandle owner, std::string_view text,
                                    std::string_view caption, MessageButtons buttons,
                                    MessageIcon icon) {
    if (target_ != nullptr) return target_->show(owner, text, caption, buttons, icon);
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageResult::Ok;
        case MessageButtons::OkCancel:
            return MessageResult::Cancel;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageResult::No;
    }
    // Reached only by a value that no case names.
    return MessageResult::Ok;
}

}  // namespace zenlith
