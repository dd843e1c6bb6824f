#include "platform/terminal.h"

#include <windows.h>

namespace zenlith::os {

bool standardInputIsTerminal() {
    DWORD mode = 0;
    // Only a console has a console mode; pipes and files do not.
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace zenlith::os
