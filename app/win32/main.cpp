// zenlith2.scr: the screen saver's entry point on Windows. The run mode
// comes from the command line the system starts a screen saver with.
#include <windows.h>

#include "platform/win32/registry_store.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_password_service.h"
#include "app/win32/win32_preview_window.h"
#include "app/win32/win32_saver_platform.h"
#include "app/win32/win32_settings_run.h"
#include "shell/command_line.h"
#include "shell/saver_run.h"

namespace zenlith {
namespace {

// The settings dialog's owner: the window named on the command line, the
// foreground window for a bare "/c", none for an empty command line. A
// handle that names no window would keep the dialog from opening at all.
HWND configureOwner(const CommandLine& line) {
    HWND owner = line.ownerIsForegroundWindow ? GetForegroundWindow()
                                              : reinterpret_cast<HWND>(line.parentWindow);
    return owner != nullptr && IsWindow(owner) ? owner : nullptr;
}

int run(int showCommand) {
    const CommandLine line = CommandLine::parse(GetCommandLineA());

    Win32MessageBox messages;
    RegistryStore keys;
    // The saver mode ends the process inside the window procedure, while
    // everything made here is still alive.
    SaverSetup setup(keys);

    switch (line.mode) {
        case RunMode::ChangePassword: {
            Win32PasswordService passwords;
            passwords.changePassword(reinterpret_cast<HWND>(line.parentWindow));
            return 0;
        }
        case RunMode::Configure:
            runSettingsDialog(configureOwner(line), setup, messages);
            return 0;
        case RunMode::Preview:
            return runPreview(reinterpret_cast<HWND>(line.parentWindow), setup);
        case RunMode::None:
            return 0;
        case RunMode::Saver:
            break;
    }
    // Nothing modal while the saver runs: a box takes the focus, and the
    // saver ends on losing it. The list's and the player's problems go to
    // the debugger's output; entries that fail are skipped.
    Win32DebugOutputMessages quiet;
    Win32SaverPlatform platform(showCommand);
    return runSaver(platform, setup, messages, quiet);
}

}  // namespace
}  // namespace zenlith

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    return zenlith::run(showCommand);
}
