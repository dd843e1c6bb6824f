#include "platform/win32/win32_mci.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

#include <cstring>
#include <string>

#include "platform/win32/win32_text.h"

namespace zenlith {

namespace {

// A UTF-16 reply as UTF-8 into the caller's buffer, cut at a whole character.
void copyReply(const wchar_t* wide, char* out, std::uint32_t size) {
    if (out == nullptr || size == 0) return;
    std::string text = win32::toUtf8(wide);
    if (text.size() >= size) {
        std::size_t cut = size - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
}

}  // namespace

// Commands name files in UTF-8: they go to the W function, so that a file
// with any name opens.
std::uint32_t Win32Mci::sendString(const char* command, char* reply, std::uint32_t replySize) {
    std::wstring answer(reply != nullptr ? replySize + 1 : 1, L'\0');
    const MCIERROR error = mciSendStringW(win32::toWide(command).c_str(), answer.data(),
                                          reply != nullptr ? replySize : 0, nullptr);
    copyReply(answer.c_str(), reply, replySize);
    return error;
}

bool Win32Mci::errorString(std::uint32_t error, char* text, std::uint32_t textSize) {
    std::wstring wide(textSize + 1, L'\0');
    if (mciGetErrorStringW(error, wide.data(), textSize) == FALSE) return false;
    copyReply(wide.c_str(), text, textSize);
    return true;
}

std::unique_ptr<MediaPlayer> Win32MediaLayer::newPlayer() {
    return std::make_unique<MciMediaPlayer>(std::make_shared<Win32Mci>());
}

}  // namespace zenlith
