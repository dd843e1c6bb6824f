#pragma once

#include "mpegaudio/frame_stream.h"
#include "platform/message_box.h"

namespace zenlith {

// Tells the user why a file does not play, as the player always has: what
// went wrong first when there is more to say ("Error opening file: ",
// "Unknown sample frequency in header"), then "No header found!".
void reportStreamError(MessageBoxService& messages, StreamError error, const char* path);

}  // namespace zenlith
