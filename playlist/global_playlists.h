#pragma once

#include "playlist/expanded_playlist.h"
#include "playlist/message_box_relay.h"
#include "playlist/playlist.h"

namespace zenlith {

// The three lists that live for the whole process. Start-up binds
// playlistMessages to the process's message boxes.
extern MessageBoxRelay playlistMessages;
// The configured list file as the player reads it, nested lists unexpanded.
extern Playlist loadedPlaylist;
// The playlist editor's working list.
extern Playlist editorPlaylist;
// The play order, built from loadedPlaylist or from editorPlaylist.
extern ExpandedPlaylist activePlaylist;

}  // namespace zenlith
