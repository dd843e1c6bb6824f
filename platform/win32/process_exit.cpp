#include "platform/process_exit.h"

#include <windows.h>

namespace zenlith::os {

void exitProcess(int code) {
    ExitProcess(static_cast<UINT>(code));
}

}  // namespace zenlith::os
