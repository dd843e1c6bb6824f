#include "platform/win32/win32_message_box.h"

#include <windows.h>

#include <string>

namespace zenlith {

MessageResult Win32MessageBox::show(WindowHandle owner, std::string_view text,
                                    std::string_view caption, MessageButtons buttons,
                                    MessageIcon icon) {
    UINT style = 0;
    switch (buttons) {
        case MessageButtons::Ok: style |= MB_OK; break;
        case MessageButtons::OkCancel: style |= MB_OKCANCEL; break;
        case MessageButtons::YesNo: style |= MB_YESNO; break;
        case MessageButtons::YesNoCancel: style |= MB_YESNOCANCEL; break;
    }
    switch (icon) {
        case MessageIcon::None: break;
        case MessageIcon::Stop: style |= MB_ICONSTOP; break;
        case MessageIcon::Question: style |= MB_ICONQUESTION; break;
        case MessageIcon::Exclamation: style |= MB_ICONEXCLAMATION; break;
        case MessageIcon::Information: style |= MB_ICONINFORMATION; break;
    }
    const std::string textCopy(text);
    const std::string captionCopy(caption);
    switch (MessageBoxA(static_cast<HWND>(owner), textCopy.c_str(), captionCopy.c_str(), style)) {
        case IDCANCEL: return MessageResult::Cancel;
        case IDYES: return MessageResult::Yes;
        case IDNO: return MessageResult::No;
        default: return MessageResult::Ok;
    }
}

}  // namespace zenlith
