/*
 * Loads a list file and rebuilds the active list only when entries were read; otherwise active_
 * keeps its old entries.
 */
#include "player/playlist_play_order.h"

#include "playlist/file_names.h"

namespace zenlith {

bool PlaylistPlayOrder::isPlaylistFileName(const char* path) const {
    return zenlith::isPlaylistFileName(path);
}

int PlaylistPlayOrder::loadFromFile(const char* path) {
    const int read = loaded_.load(path, false, false);
    if (read > 0) active_.buildFrom(loaded_);
    return read;
}

}  // namespace zenlith
