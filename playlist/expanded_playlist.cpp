#include "playlist/expanded_playlist.h"

#include "playlist/file_names.h"

namespace zenlith {

ExpandedPlaylist::ExpandedPlaylist(PlaylistProblems& problems) : Playlist(problems) {
    checkFiles = false;
    warnInvalid = false;
}

ExpandedPlaylist::~ExpandedPlaylist() {
    source_.reset();
}

ExpandedPlaylist& ExpandedPlaylist::operator=(const ExpandedPlaylist& other) {
    if (this == &other) return *this;
    clear();
    copyContentFrom(other);
    if (other.source_ != nullptr) source_ = std::make_unique<Playlist>(*other.source_);
    position = other.position;
    return *this;
}

ListSaveError ExpandedPlaylist::save(const std::string& path) {
    if (source_ == nullptr) return {ListSaveError::Fault::NoList, path + ": no list to save"};
    return source_->save(path);
}

void ExpandedPlaylist::clear() {
    Playlist::clear();
    position = 0;
    source_.reset();
}

int ExpandedPlaylist::load(const std::string& path, bool append, bool expandNested) {
    // A load without expansion gives 0 and leaves the entries as they are, even when append is
    // false.
    if (!expandNested) return 0;
    return Playlist::load(path, append, expandNested);
}

void ExpandedPlaylist::sortByKey(int from, int to) {
    Playlist::sortByKey(from, to);
    position = 0;
}

bool ExpandedPlaylist::removeByPath(std::string_view path) {
    const bool removed = Playlist::removeByPath(path);
    // Wrapping by the count keeps the entry after a removed current one
    // current; repeated, it cannot leave the position past the end.
    while (position >= count() && count() > 0) position -= count();
    // With position 4 of 5 entries, losing one wraps it to 0. An emptied list skips the loop and
    // is reset here.
    if (count() == 0) position = 0;
    if (source_ != nullptr) source_->removeByPath(path);
    return removed;
}

void ExpandedPlaylist::buildFrom(const Playlist& src) {
    // src may be this list's own source, which clear destroys.
    Playlist from(src);
    clear();
    beginListRead();
    for (int i = 0; i < from.count(); ++i) {
        const PlaylistEntry& e = from.entry(i);
        if (count() >= kPracticalLimit) {
            dropPath(e.path(), true);
        } else if (isPlaylistFileName(e.path())) {
            if (enterNestedList()) {
                load(e.path(), true, true);
                leaveNestedList();
            }
        } else {
            appendCopy(e);
        }
    }
    checkFiles = from.checkFiles;
    warnInvalid = from.warnInvalid;
    useBaseDir = from.useBaseDir;
    setName(from.name());
    source_ = std::make_unique<Playlist>(from);
}

}  // namespace zenlith
