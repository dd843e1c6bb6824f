#pragma once

namespace zenlith::os {

// Ends the whole process at once with the exit code, running no clean-up:
// for failures after which nothing may go on.
[[noreturn]] void exitProcess(int code);

}  // namespace zenlith::os
