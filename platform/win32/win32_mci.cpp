#include "platform/win32/win32_mci.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

namespace zenlith {

std::uint32_t Win32Mci::sendString(const char* command, char* reply, std::uint32_t replySize) {
    return mciSendStringA(command, reply, reply != nullptr ? replySize : 0, nullptr);
}

bool Win32Mci::errorString(std::uint32_t error, char* text, std::uint32_t textSize) {
    return mciGetErrorStringA(error, text, textSize) != FALSE;
}

}  // namespace zenlith
