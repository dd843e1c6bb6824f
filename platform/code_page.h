#pragma once

#include <string>
#include <string_view>

// The system's 8-bit code page, the "ANSI" code page of Windows (Windows-1252
// on Linux), for list files written in it. The program's own texts are UTF-8.
namespace zenlith::os {

// Text in the system code page, as UTF-8; every byte has a character.
void ansiToUtf8(std::string_view text, std::string& out);
// UTF-8 text in the system code page; false when a character has no byte
// there (out then holds no useful text).
bool utf8ToAnsi(std::string_view text, std::string& out);

}  // namespace zenlith::os
