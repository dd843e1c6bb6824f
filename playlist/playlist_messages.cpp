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

bool PlaylistEditorMessages::confirmDeleteAll() {
    return messages_.show(nullptr, "Are you sure you want to delete all list items?",
                          "Confirm keyboard event", MessageButtons::YesNo,
                          MessageIcon::Exclamation) == MessageResult::Yes;
}

void PlaylistEditorMessages::listSaved(ListSaveOutcome outcome, WindowHandle owner) {
    const char* warning = nullptr;
    switch (outcome) {
        case ListSaveOutcome::Saved:
            messages_.show(owner, "This has been set as the Zenlith playlist.", "Sucess!",
                           MessageButtons::Ok, MessageIcon::None);
            return;
        case ListSaveOutcome::NotReady:
        case ListSaveOutcome::Cancelled:
            return;
        case ListSaveOutcome::DialogFailed:
            warning = "Could not save list. 2";
            break;
        case ListSaveOutcome::NotWritten:
            warning = "Could not save list.";
            break;
        case ListSaveOutcome::PathTooLong:
            warning =
                "The list was saved, but its path is too long to be set as the Zenlith "
                "playlist.";
            break;
        case ListSaveOutcome::SettingNotWritten:
            warning =
                "The list was saved, but it could not be set as the Zenlith playlist: the "
                "settings could not be written.";
            break;
    }
    messages_.show(owner, warning, "Warning", MessageButtons::Ok, MessageIcon::Stop);
}

}  // namespace zenlith
