#include "platform/terminal.h"

#include <unistd.h>

namespace zenlith::os {

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace zenlith::os
