#include "player/playlist_play_order.h"

#include "playlist/file_names.h"

namespace zenlith {

bool PlaylistPlayOrder::isPlaylistFileName(const char* path) const {
    return zenlith::isPlaylistFileName(path);
}

int PlaylistPlayOrder::loadFromFile(const char* path) {
    const int read = loaded_.load(path, false, false);
    dropped_ = 0;
    if (read > 0) {
        active_.buildFrom(loaded_);
        // The rows past the list's limit, and what its expansion could not hold.
        dropped_ = loaded_.droppedEntries() + active_.droppedEntries();
    }
    return read;
}

}  // namespace zenlith
