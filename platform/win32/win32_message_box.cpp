#include "platform/win32/win32_message_box.h"

#include <windows.h>

#include <string>

#include "platform/win32/win32_text.h"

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
    // UTF-8 texts (paths among them) as the system's UTF-16.
    const std::wstring textCopy = win32::toWide(text);
    // The copies also supply the closing null that MessageBoxW needs and a string_view need not
    // have.
    const std::wstring captionCopy = win32::toWide(caption);
    switch (MessageBoxW(static_cast<HWND>(owner), textCopy.c_str(), captionCopy.c_str(), style)) {
        case IDCANCEL: return MessageResult::Cancel;
        case IDYES: return MessageResult::Yes;
        case IDNO: return MessageResult::No;
        // IDOK lands here, and so does the 0 of a box that could not be shown.
        default: return MessageResult::Ok;
    }
}

MessageResult Win32DebugOutputMessages::show(WindowHandle, std::string_view text,
                                             std::string_view caption, MessageButtons buttons,
                                             MessageIcon) {
    std::string line = "zenlith2: ";
    line.append(caption);
    line.append(": ");
    line.append(text);
    line.push_back('\n');
    OutputDebugStringW(win32::toWide(line).c_str());
    switch (buttons) {
        case MessageButtons::Ok: return MessageResult::Ok;
        case MessageButtons::OkCancel: return MessageResult::Ok;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageResult::Yes;
    }
    return MessageResult::Ok;
}

}  // namespace zenlith
