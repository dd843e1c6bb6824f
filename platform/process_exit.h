#pragma once

namespace zenlith::os {

// Ends the whole process at once with the exit code, running no clean-up:
// for failures after which nothing may go on.
[[noreturn]] void exitProcess(int code);

// One step that exitProcess runs first: gives back what the system would
// otherwise keep changed after the process (the display mode). Null for none.
void setLastStepBeforeExit(void (*step)());

}  // namespace zenlith::os
