#pragma once

#include <cstddef>

namespace zenlith {

// The play list as the player sees it: the expanded play order with its
// position, loaded from a list file.
class PlayOrder {
  public:
    virtual ~PlayOrder() = default;

    // Whether the path names a list file rather than a media file.
    virtual bool isPlaylistFileName(const char* path) const = 0;
    // Reads the list file and, when it gave entries, builds the play order
    // from it with nested lists expanded. The count of entries read.
    virtual int loadFromFile(const char* path) = 0;
    // The entries the last load met once the play order was full and left
    // out (a list file among the list's own rows past the limit counts as one).
    virtual int droppedEntries() const = 0;
    virtual int count() const = 0;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual const char* pathAt(int index) const = 0;
    // Removes every entry with that path in any letter case and brings the
    // position back into range.
    virtual void removeByPath(const char* path) = 0;
    virtual void clear() = 0;
};

}  // namespace zenlith
