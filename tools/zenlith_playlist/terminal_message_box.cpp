/*
 * Boxes that need no reply go to StderrMessageBox with a preset result; real questions are printed
 * here and settled by one line from standard input.
 */
#include "tools/zenlith_playlist/terminal_message_box.h"

#include <cstdio>

#include "platform/stderr_message_box.h"
#include "platform/terminal.h"

namespace zenlith {

MessageResult TerminalMessageBox::show(WindowHandle owner, std::string_view text,
                                       std::string_view caption, MessageButtons buttons,
                                       MessageIcon icon) {
    // An Ok box offers no choice, so it skips ask() even under Answer::Ask.
    if (answer_ != Answer::Ask || buttons == MessageButtons::Ok) {
        StderrMessageBox printer(answer_ == Answer::Yes ? MessageResult::Yes : MessageResult::No);
        return printer.show(owner, text, caption, buttons, icon);
    }
    // A string_view need not end in a null, so each length is passed as an int precision.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    const bool yes = ask();
    if (buttons == MessageButtons::OkCancel) return yes ? MessageResult::Ok : MessageResult::Cancel;
    return yes ? MessageResult::Yes : MessageResult::No;
}

bool TerminalMessageBox::ask() const {
    if (!os::standardInputIsTerminal()) {
        std::fputs("(no terminal to ask: No)\n", stderr);
        return false;
    }
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    char reply[64] = {};
    // End of input counts as No. Only the first character matters: "yes" accepts, while an empty
    // line or " y" declines.
    if (std::fgets(reply, sizeof reply, stdin) == nullptr) return false;
    return reply[0] == 'y' || reply[0] == 'Y';
}

}  // namespace zenlith
