/*
 * Turns a stream error into message boxes shown one after the other, or none at all for None.
 */
#include "mpegaudio/stream_messages.h"

#include <string>

namespace zenlith {

void reportStreamError(MessageBoxService& messages, StreamError error, const char* path) {
    switch (error) {
        case StreamError::None: return;
        case StreamError::CannotOpen:
            messages.show(nullptr, std::string("Error opening file: ") + path, "Invalid handle",
                          MessageButtons::Ok, MessageIcon::None);
            break;
        case StreamError::UnsupportedSampleRate:
            messages.show(nullptr, "Unknown sample frequency in header", "Stream not supported",
                          MessageButtons::Ok, MessageIcon::Stop);
            break;
        case StreamError::NoAudio: break;
    }
    // Each case but None breaks out to here, so this box comes second after a failed open or an
    // unsupported rate and stands alone for NoAudio.
    messages.show(nullptr, "No header found!", "File format error", MessageButtons::Ok,
                  MessageIcon::Stop);
}

}  // namespace zenlith
