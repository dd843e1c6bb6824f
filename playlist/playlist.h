#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "playlist/list_file_layout.h"
#include "playlist/playlist_entry.h"
#include "playlist/playlist_problems.h"

namespace zenlith {

struct ListItem;

// Why a list was not saved; the reason names the file, in the user's words.
struct ListSaveError {
    enum class Fault {
        None,
        NoList,       // a play order saves the list it was built from, and has none
        TextNotHeld,  // a name a list file cannot hold (a line break, a blank at its end)
        NotWritten,   // the file could not be written
    };
    Fault fault = Fault::None;
    std::string reason;

    explicit operator bool() const { return fault != Fault::None; }
};

// A list of at most 1024 entries with a name and three behaviour flags. It
// edits itself, reads list files (load) and writes them (save). Every call
// from one operation to another goes through the virtual operations, so a
// derived list always gets its own versions. Inserting, removing, moving and
// sorting move entry pointers only. What goes wrong while it takes in files
// goes to its PlaylistProblems.
class Playlist {
  public:
    static constexpr int kSlotCount = 1024;
    // Every way of adding except addFiles stops at this many entries.
    static constexpr int kPracticalLimit = kSlotCount - 1;
    static constexpr int kMaxNestingDepth = 8;
    // Nested list files one read may open in all. Depth alone does not bound
    // the work: a file naming itself n times would be read n^8 times.
    static constexpr int kMaxNestedReads = 4096;

    explicit Playlist(PlaylistProblems& problems);
    Playlist(const Playlist& other);
    Playlist& operator=(const Playlist& other);

    // The virtual operations, in this order.
    virtual ListSaveError save(const std::string& path);
    virtual void clear();
    virtual int load(const std::string& path, bool append, bool expandNested);
    virtual int addFiles(const char* list, bool withDirectory, bool append, int index);
    virtual void shuffle();
    virtual void sortByKey(int from, int to);
    virtual bool insertPath(std::string_view path, int index);
    virtual bool insertEntry(std::unique_ptr<PlaylistEntry> entry, int index);
    virtual int removeMarked();
    virtual bool removeAt(int index);
    virtual bool removeByPath(std::string_view path);
    virtual ~Playlist();

    bool appendPath(std::string_view path);
    bool appendCopy(const PlaylistEntry& entry);
    bool moveMarkedUp();
    bool moveMarkedDown();
    // Sets moveMark of the entries from to to - 1; to = -1 means count.
    void setMoveMarks(bool value, int from, int to);
    // "<index + 1>. " and the file name part of the path, or the title when
    // there is one and fileNameOnly is false. False for an index outside.
    bool itemText(std::string& out, int index, bool fileNameOnly) const;

    int count() const { return count_; }
    PlaylistEntry& entry(int index) { return *entries_[static_cast<std::size_t>(index)]; }
    const PlaylistEntry& entry(int index) const {
        return *entries_[static_cast<std::size_t>(index)];
    }
    const std::string& name() const { return name_; }
    bool hasName() const { return !name_.empty(); }
    void setName(std::string_view text) { name_.assign(text); }

    // The entries that the last read from the top (a load at depth 0, a
    // build) met once the list was full and left out: those of the files it
    // read, nested files included where it expanded them; the file test is
    // not made for them.
    int droppedEntries() const { return droppedEntries_; }

    // How the list file this list was read from is written (the kind, the
    // encoding, the lines it keeps); save writes it back that way.
    const ListFileLayout& layout() const { return layout_; }

    bool checkFiles = true;
    // Refused entries are reported while this holds; a report answered
    // "no more" clears it.
    bool warnInvalid = true;
    bool useBaseDir = true;
    std::int32_t nestingDepth = 0;

  protected:
    // Copies entries, name and flags into this empty list; nestingDepth is 0.
    void copyContentFrom(const Playlist& other);
    // Starts a read of list files from the top (a load at depth 0, a build).
    void beginListRead();
    // One level deeper into a nested list file. False when the depth or the
    // read's budget is spent. Within one read the nesting problem, and the
    // unreadable list of any one file, are reported once: a cycle of lists
    // would otherwise raise hundreds of identical reports.
    bool enterNestedList();
    void leaveNestedList() { --nestingDepth; }
    // A path met once the list is full: counted as left out, or, for a list
    // file that is to be expanded, read for the count of its entries
    // (silently, within the read's depth and budget).
    void dropPath(const std::string& path, bool expandNested);

  private:
    struct ReadState;
    bool takeItem(const ListItem& item, ReadState& state);
    void keepLine(std::string_view line, ReadState& state);
    void splitHeader(ReadState& state, std::vector<std::string>& leading);
    void takeEntry(std::unique_ptr<PlaylistEntry> entry, int index);
    void destroyAt(int index);
    void refuseEntry(std::string_view path);
    void reportUnreadable(std::string_view path);

    std::array<std::unique_ptr<PlaylistEntry>, kSlotCount> entries_;
    std::int32_t count_ = 0;
    std::string name_;
    ListFileLayout layout_;
    PlaylistProblems* problems_;
    int nestedReadsLeft_ = kMaxNestedReads;
    int droppedEntries_ = 0;
    bool recursionReported_ = false;
    std::unordered_set<std::string> openFailuresShown_;
};

}  // namespace zenlith
