/*
 * Stands in for real message boxes in tests: show returns at once with the preset answer after
 * appending its arguments to shown.
 */
#include "tests/support/recording_message_box.h"

namespace zenlith::testing {

MessageResult RecordingMessageBox::show(WindowHandle owner, std::string_view text,
                                        std::string_view caption, MessageButtons buttons,
                                        MessageIcon icon) {
    // The views are copied into strings, so the record outlives the caller's text. Shown keeps the
    // owner last.
    shown.push_back({std::string(text), std::string(caption), buttons, icon, owner});
    return answer;
}

}  // namespace zenlith::testing
