#pragma once

#include <cstdint>

#include "shell/run_mode.h"

namespace zenlith {

// A screen saver's command line as the system passes it: the program path
// (optionally quoted), then "/s", "-c:1234", "/p 1234" and the like.
struct CommandLine {
    RunMode mode = RunMode::Configure;
    // The window handle given after the switch, 0 for none.
    std::intptr_t parentWindow = 0;
    // "/c" without a handle: the settings belong to the foreground window.
    bool ownerIsForegroundWindow = false;

    // Parses the whole process command line, program path included.
    static CommandLine parse(const char* line);
    // Parses what follows the program path (the switch and its handle).
    static CommandLine parseSwitch(const char* text);
};

}  // namespace zenlith
