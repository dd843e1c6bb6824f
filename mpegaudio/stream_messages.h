#pragma once

#include "mpegaudio/frame_stream.h"
#include "platform/message_box.h"

namespace zenlith {

// Tells the user why a file does not play: why it did not open ("No such
// file: ", "Is a folder: ", "Not a regular file: ", "Permission denied: ",
// "Cannot be opened: " with the path), or, for a file without MPEG audio,
// "No header found!", after "Unknown sample frequency in header" when that
// is what stood there.
void reportStreamError(MessageBoxService& messages, StreamError error, const char* path);

}  // namespace zenlith
