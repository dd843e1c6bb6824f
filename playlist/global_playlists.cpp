#include "playlist/global_playlists.h"

namespace zenlith {

// Defined in one unit so that they are made in this order, the relay first.
MessageBoxRelay playlistMessages;
Playlist loadedPlaylist(playlistMessages);
Playlist editorPlaylist(playlistMessages);
ExpandedPlaylist activePlaylist(playlistMessages);

}  // namespace zenlith
