#include "mpegaudio/stream_messages.h"

#include <string>

namespace zenlith {

namespace {

// Why a file did not open, named as the user sees the file; null when it opened.
const char* openFailureText(StreamError error) {
    switch (error) {
        case StreamError::NoSuchFile: return "No such file: ";
        case StreamError::IsFolder: return "Is a folder: ";
        case StreamError::NotRegularFile: return "Not a regular file: ";
        case StreamError::AccessDenied: return "Permission denied: ";
        case StreamError::CannotOpen: return "Cannot be opened: ";
        default: return nullptr;
    }
}

}  // namespace

void reportStreamError(MessageBoxService& messages, StreamError error, const char* path) {
    if (error == StreamError::None) return;
    if (const char* text = openFailureText(error)) {
        // Nothing was read: "No header found!" would say something of the
        // file's content that is not known.
        messages.show(nullptr, std::string(text) + path, "Error opening file", MessageButtons::Ok,
                      MessageIcon::Stop);
        return;
    }
    if (error == StreamError::UnsupportedSampleRate) {
        messages.show(nullptr, "Unknown sample frequency in header", "Stream not supported",
                      MessageButtons::Ok, MessageIcon::Stop);
    }
    messages.show(nullptr, "No header found!", "File format error", MessageButtons::Ok,
                  MessageIcon::Stop);
}

}  // namespace zenlith
