#pragma once

#include <string>
#include <string_view>

// The program's texts are UTF-8; the system's W functions take UTF-16.
namespace zenlith::win32 {

// UTF-8 as UTF-16. Text that is not valid UTF-8 is taken as the ANSI code
// page instead, so that a path from an older list or a registry value written
// in it still names its file.
std::wstring toWide(std::string_view text);
std::string toUtf8(std::wstring_view text);
// A path for the file calls: UTF-16, and with the long-path prefix when it is
// absolute and longer than the classic limit of MAX_PATH characters.
std::wstring toWidePath(const char* path);
// The system's words for an error code (GetLastError's, a registry call's
// result), without the closing full stop; "error N" where it has none.
std::string systemMessage(unsigned long code);

}  // namespace zenlith::win32
