#pragma once

namespace zenlith {

// What one run of the program does, chosen from its command line.
enum class RunMode {
    None,            // an unknown switch: read the settings and end
    Configure,       // the settings (dialog on Windows, -c on Linux)
    ChangePassword,  // the system's password-change dialog
    Preview,         // a preview request: end at once, draw nothing
    Saver,           // the full-screen saver
};

}  // namespace zenlith
