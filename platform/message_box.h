#pragma once

#include <string_view>

#include "platform/window_handle.h"

namespace zenlith {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Stop, Question, Exclamation, Information };
enum class MessageResult { Ok, Cancel, Yes, No };

// The message boxes the product shows to its user. Windows shows real ones;
// command-line tools print them, tests record them.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageResult show(WindowHandle owner, std::string_view text,
                               std::string_view caption, MessageButtons buttons,
                               MessageIcon icon) = 0;
};

}  // namespace zenlith
