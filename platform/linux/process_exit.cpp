#include "platform/process_exit.h"

#include <cstdlib>

namespace zenlith::os {

void exitProcess(int code) {
    std::_Exit(code);
}

}  // namespace zenlith::os
