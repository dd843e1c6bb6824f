/*
 * Prints a message box to standard error, caption first, and returns an answer without waiting for
 * input. For a question the answer comes from questionAnswer_, fitted to the buttons, and is
 * printed after the text.
 */
#include "platform/stderr_message_box.h"

#include <cstdio>

namespace zenlith {
namespace {

std::string_view answerWord(MessageResult answer) {
    switch (answer) {
        case MessageResult::Ok: return "OK";
        case MessageResult::Cancel: return "Cancel";
        case MessageResult::Yes: return "Yes";
        case MessageResult::No: return "No";
    }
    return "";
}

}  // namespace

MessageResult StderrMessageBox::show(WindowHandle, std::string_view text,
                                     std::string_view caption, MessageButtons buttons,
                                     MessageIcon) {
    MessageResult answer = MessageResult::Ok;
    switch (buttons) {
        case MessageButtons::Ok: break;
        case MessageButtons::OkCancel:
            // This box has no Yes button, so a preset Yes becomes OK and any other answer Cancel.
            answer = questionAnswer_ == MessageResult::Yes ? MessageResult::Ok
                                                           : MessageResult::Cancel;
            break;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: answer = questionAnswer_; break;
    }
    // A string_view need not end in NUL, so the precision limits what is read.
    std::fprintf(stderr, "%.*s: %.*s", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    // A question shows the answer it was given, as a box would show the
    // button pressed.
    if (buttons != MessageButtons::Ok) {
        const std::string_view word = answerWord(answer);
        // Both "Replace?" and "Replace? " print as "Replace? Yes": a space is added only where the
        // text lacks one.
        const bool blank = !text.empty() && text.back() == ' ';
        std::fprintf(stderr, "%s%.*s", blank ? "" : " ", static_cast<int>(word.size()),
                     word.data());
    }
    std::fputc('\n', stderr);
    return answer;
}

}  // namespace zenlith
