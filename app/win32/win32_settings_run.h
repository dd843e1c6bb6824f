#pragma once

#include <windows.h>

#include "platform/message_box.h"
#include "shell/saver_run.h"

namespace zenlith {

// The configure mode on Win32: the settings dialog, owned by owner, with
// its playlist editor. The editor's Load List opens the configured
// playlist's first entry through a player of its own; nothing is played.
void runSettingsDialog(HWND owner, SaverSetup& setup, MessageBoxService& messages);

}  // namespace zenlith
