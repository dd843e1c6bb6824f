/*
 * Converts text between the system's ANSI code page and UTF-8, with UTF-16 as the step between.
 * The way to UTF-8 reports no failure, while the way back answers false when the text is malformed
 * or has a character the code page lacks.
 */
#include "platform/code_page.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace zenlith::os {

// The text must not be a view into out, which is cleared before the text is read.
void ansiToUtf8(std::string_view text, std::string& out) {
    out.clear();
    if (text.empty()) return;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    out = win32::toUtf8(wide);
}

bool utf8ToAnsi(std::string_view text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    // The flag makes malformed UTF-8 give length 0, so the second call converts text already
    // checked.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size,
                                           nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    // A system whose code page is UTF-8 takes the text as it is; that code
    // page refuses the flags below.
    if (GetACP() == CP_UTF8) {
        out.assign(text);
        return true;
    }
    // Without best-fit mapping a lookalike letter counts as unmappable, and defaulted reports it.
    BOOL defaulted = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                          nullptr, 0, nullptr, &defaulted);
    if (bytes <= 0 || defaulted) return false;
    out.assign(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data(), bytes,
                        nullptr, &defaulted);
    return !defaulted;
}

}  // namespace zenlith::os
