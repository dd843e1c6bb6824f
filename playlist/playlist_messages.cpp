#include "playlist/playlist_messages.h"

#include <string>

namespace zenlith {

bool PlaylistMessages::entryRefused(std::string_view path) {
    std::string text = "Invalid file in playlist : \"";
    text += path;
    text += "\". File will not be added.\nContinue to warn? ";
    return messages_.show(nullptr, text, "Warning", MessageButtons::YesNo,
                          MessageIcon::Exclamation) != MessageResult::No;
}

void PlaylistMessages::nestingTooDeep() {
    messages_.show(nullptr,
                   "The maximum level of list recursion has been exceeded. Check to make sure "
                   "your list does not contain a cycle.",
                   "List recursion error", MessageButtons::Ok, MessageIcon::Exclamation);
}

void PlaylistMessages::listUnreadable(std::string_view path) {
    std::string text = "Unable to open the playlist \"";
    text += path;
    text += "\".";
    messages_.show(nullptr, text, "Error opening playlist", MessageButtons::Ok,
                   MessageIcon::Exclamation);
}

}  // namespace zenlith
