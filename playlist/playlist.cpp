#include "playlist/playlist.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/os_file.h"
#include "platform/path_style.h"
#include "playlist/file_names.h"
#include "playlist/list_file_parser.h"
#include "playlist/list_file_writer.h"
#include "playlist/list_paths.h"

namespace zenlith {

namespace {

// Seeded from the clock the first time any list is made in the process.
std::mt19937& shuffleGenerator() {
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

// A path too long to show whole in a message box.
std::string shownPath(std::string_view path) {
    constexpr std::size_t kShown = 260;
    if (path.size() <= kShown) return std::string(path);
    // path[cut] exists, since the path is longer than kShown. Stepping back over UTF-8
    // continuation bytes keeps a character whole: if one takes bytes 259 and 260, the cut falls at
    // 259.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
    return std::string(path.substr(0, cut)) + "...";
}

// A leading decimal real; text without one gives 0. Values beyond the range
// of a float become infinite rather than undefined.
float parseReal(std::string_view text) {
    // strtod needs a terminating NUL, which a view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return 0.0f;
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

}  // namespace

Playlist::Playlist(PlaylistProblems& problems) : problems_(&problems) {
    shuffleGenerator();
}

Playlist::Playlist(const Playlist& other) : problems_(other.problems_) {
    copyContentFrom(other);
}

Playlist& Playlist::operator=(const Playlist& other) {
    if (this == &other) return *this;
    // Entries beyond the other list's count would otherwise stay in their slots. The
    // self-assignment test above matters for the same step, which would empty the source.
    // messages_ is left alone: a list keeps its own message service.
    clear();
    copyContentFrom(other);
    return *this;
}

Playlist::~Playlist() = default;

// Expects an empty list to fill.
void Playlist::copyContentFrom(const Playlist& other) {
    for (int i = 0; i < other.count_; ++i) {
        entries_[static_cast<std::size_t>(i)] = std::make_unique<PlaylistEntry>(other.entry(i));
    }
    count_ = other.count_;
    name_ = other.name_;
    layout_ = other.layout_;
    checkFiles = other.checkFiles;
    warnInvalid = other.warnInvalid;
    useBaseDir = other.useBaseDir;
    nestingDepth = 0;
}

// The name and layout go with the entries, while the options checkFiles, warnInvalid and
// useBaseDir stay. nestingDepth is zeroed too, so a nested load must append and not come through
// here.
void Playlist::clear() {
    for (int i = 0; i < count_; ++i) entries_[static_cast<std::size_t>(i)].reset();
    name_.clear();
    layout_ = ListFileLayout{};
    nestingDepth = 0;
    count_ = 0;
}

// Checks nothing: callers make sure that index lies in 0 to count_ and that a slot is free. With
// three entries and index 1, entries 2 and 1 move to slots 3 and 2, last one first, so that none
// is overwritten.
void Playlist::takeEntry(std::unique_ptr<PlaylistEntry> entry, int index) {
    const auto at = entries_.begin() + index;
    std::move_backward(at, entries_.begin() + count_, entries_.begin() + count_ + 1);
    *at = std::move(entry);
    ++count_;
}

void Playlist::destroyAt(int index) {
    const auto at = entries_.begin() + index;
    // Needed for the last entry, which no other entry moves over.
    at->reset();
    std::move(at + 1, entries_.begin() + count_, at);
    --count_;
}

int Playlist::addFiles(const char* list, bool withDirectory, bool append, int index) {
    if (!append) clear();
    if (index == -1) index = count_;
    if (index < 0 || index > count_) return 0;
    std::vector<std::string> paths;
    const int made = splitFileList(paths, list, kSlotCount, withDirectory);
    int passed = 0;
    for (int i = 0; i < made; ++i) {
        std::string& path = paths[static_cast<std::size_t>(i)];
        if (checkFiles && !isAcceptableEntry(path)) {
            refuseEntry(path);
            continue;
        }
        if (passed != i) paths[static_cast<std::size_t>(passed)] = std::move(path);
        ++passed;
    }
    const int added = std::min(passed, kSlotCount - count_);
    const auto at = entries_.begin() + index;
    std::move_backward(at, entries_.begin() + count_, entries_.begin() + count_ + added);
    for (int i = 0; i < added; ++i) {
        at[i] = std::make_unique<PlaylistEntry>(paths[static_cast<std::size_t>(i)]);
    }
    count_ += added;
    return added;
}

void Playlist::shuffle() {
    std::uniform_int_distribution<std::int32_t> key(0, 32767);
    // Keys may repeat, and entries with equal keys end up in no particular order.
    for (int i = 0; i < count_; ++i) entry(i).sortKey = key(shuffleGenerator());
    sortByKey(0, -1);
}

// Sorts the half-open range from..to, a negative to meaning the end of the list. The sort is not
// stable, so a caller that needs a fixed order must give keys that all differ.
void Playlist::sortByKey(int from, int to) {
    if (to < 0) to = count_;
    from = std::max(from, 0);
    to = std::min(to, count_);
    if (from >= to) return;
    std::sort(entries_.begin() + from, entries_.begin() + to,
              [](const auto& a, const auto& b) { return a->sortKey < b->sortKey; });
}

bool Playlist::insertPath(std::string_view path, int index) {
    if (path.empty()) return false;  // an entry held in a list always has a path
    return insertEntry(std::make_unique<PlaylistEntry>(path), index);
}

bool Playlist::insertEntry(std::unique_ptr<PlaylistEntry> entry, int index) {
    // Refuses once kSlotCount - 1 entries are held; addFiles can fill the last slot as well.
    if (entry == nullptr || count_ + 1 >= kSlotCount || index < 0 || index > count_) return false;
    takeEntry(std::move(entry), index);
    return true;
}

bool Playlist::appendPath(std::string_view path) {
    if (path.empty() || count_ + 1 >= kSlotCount) return false;
    takeEntry(std::make_unique<PlaylistEntry>(path), count_);
    return true;
}

bool Playlist::appendCopy(const PlaylistEntry& entry) {
    if (count_ + 1 >= kSlotCount) return false;
    takeEntry(std::make_unique<PlaylistEntry>(entry), count_);
    return true;
}

int Playlist::removeMarked() {
    int removed = 0;
    for (int i = 0; i < count_;) {
        if (entry(i).removeMark) {
            // i stays, because the next entry has just moved into this slot.
            destroyAt(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

bool Playlist::removeAt(int index) {
    if (index < 0 || index >= count_) return false;
    destroyAt(index);
    return true;
}

// Removes every entry with this path, not just the first. The view must not point into an entry of
// this list, which could be destroyed while later ones are still compared with it.
bool Playlist::removeByPath(std::string_view path) {
    bool removed = false;
    for (int i = 0; i < count_;) {
        if (samePath(entry(i).path(), path)) {
            destroyAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

void Playlist::setMoveMarks(bool value, int from, int to) {
    if (to == -1) to = count_;
    from = std::max(from, 0);
    to = std::min(to, count_);
    for (int i = from; i < to; ++i) entry(i).moveMark = value;
}

// Gathers the marked entries, even scattered ones, just before the entry that preceded the first
// of them, and clears their marks. Each key is the entry's final position. For A, B*, C, D* the
// keys are 2, 0, 3, 1, which gives B, D, A, C.
bool Playlist::moveMarkedUp() {
    int marked = 0;
    int first = count_;
    int last = -1;
    for (int i = 0; i < count_; ++i) {
        if (!entry(i).moveMark) continue;
        ++marked;
        first = std::min(first, i);
        last = i;
    }
    if (first <= 0) {  // the block holds the first entry, or the list is empty
        if (last >= 0) setMoveMarks(false, first, last + 1);
        return false;
    }
    if (marked == 0) return false;
    // Keys that all differ put the marked entries first, each group in order.
    int markedSoFar = 0;
    int markedAfter = marked;
    for (int i = first - 1; i <= last; ++i) {
        PlaylistEntry& e = entry(i);
        if (e.moveMark) {
            e.sortKey = first - 1 + markedSoFar++;
            e.moveMark = false;
            --markedAfter;
        } else {
            // An unmarked entry moves back by one place for each marked entry that comes after it.
            e.sortKey = i + markedAfter;
        }
    }
    sortByKey(first - 1, last + 1);
    return true;
}

// The mirror of moveMarkedUp: the marked entries gather just after the entry that followed the
// last of them. For A*, B, C*, D the keys are 4, 0, 5, 1, which gives B, D, A, C.
bool Playlist::moveMarkedDown() {
    int first = -1;
    for (int i = 0; i < count_ && first < 0; ++i) {
        if (entry(i).moveMark) first = i;
    }
    if (first < 0) return false;
    int markedSoFar = 0;
    int unmarked = 0;
    int last = first;
    for (int i = first; i < count_; ++i) {
        PlaylistEntry& e = entry(i);
        if (e.moveMark) {
            // Starting at count_ puts these keys above all the unmarked ones, which stay below
            // count_.
            e.sortKey = count_ + markedSoFar++;
            e.moveMark = false;
            last = i;
        } else {
            e.sortKey = unmarked++;
        }
    }
    if (last + 1 >= count_) {  // the block holds the last entry: it stays
        setMoveMarks(false, first, -1);
        return false;
    }
    // The range takes in one entry past the last marked one; the test above has made sure that it
    // exists.
    sortByKey(first, last + 2);
    return true;
}

// The number shown counts from 1: index 0 gives "1. " and then the title, or the file name when
// there is no title. On a bad index, out is left as it was.
bool Playlist::itemText(std::string& out, int index, bool fileNameOnly) const {
    if (index < 0 || index >= count_) return false;
    const PlaylistEntry& e = entry(index);
    out = std::to_string(index + 1);
    out += ". ";
    if (fileNameOnly || e.shownTitle().empty()) {
        out += fileNamePart(e.path());
    } else {
        out += e.shownTitle();
    }
    return true;
}

void Playlist::refuseEntry(std::string_view path) {
    if (warnInvalid && !problems_->entryRefused(path)) warnInvalid = false;
}

void Playlist::reportUnreadable(std::string_view path) {
    if (!openFailuresShown_.emplace(path).second) return;
    problems_->listUnreadable(path);
}

void Playlist::beginListRead() {
    nestedReadsLeft_ = kMaxNestedReads;
    droppedEntries_ = 0;
    recursionReported_ = false;
    openFailuresShown_.clear();
}

bool Playlist::enterNestedList() {
    if (nestingDepth + 1 > kMaxNestingDepth || nestedReadsLeft_ <= 0) {
        if (!recursionReported_) problems_->nestingTooDeep();
        recursionReported_ = true;
        return false;
    }
    ++nestingDepth;
    --nestedReadsLeft_;
    return true;
}

void Playlist::dropPath(const std::string& path, bool expandNested) {
    if (!expandNested || !isPlaylistFileName(path)) {
        ++droppedEntries_;
        return;
    }
    if (nestingDepth + 1 > kMaxNestingDepth || nestedReadsLeft_ <= 0) return;
    ++nestingDepth;
    --nestedReadsLeft_;
    load(path, true, true);
    --nestingDepth;
}

// What one read of a list file keeps track of.
struct Playlist::ReadState {
    // Views the path given to load, which outlives this state.
    std::string_view folder;
    // Lines to write back are kept when the list is read to be edited: the
    // file alone, not appended to another list or expanded.
    bool keepLayout = false;
    bool expandNested = false;
    std::vector<std::string> pending;  // kept lines since the last entry
};

void Playlist::keepLine(std::string_view line, ReadState& state) {
    if (state.keepLayout) state.pending.emplace_back(line);
}

namespace {

// Where the "#EXT..." lines right before an entry start, which belong to it
// ("#EXTINF", a player's options), among the lines kept since the last one.
std::size_t entryLinesStart(const std::vector<std::string>& kept) {
    std::size_t own = kept.size();
    // "#EXTM3U" stops the walk, since it belongs to the list even when it stands right before an
    // entry. For "#EXTM3U", "#x", "#EXTINF:5,A" the result is 2.
    while (own > 0 && startsWithIgnoreCase(kept[own - 1], "#EXT") &&
           !startsWithIgnoreCase(kept[own - 1], "#EXTM3U")) {
        --own;
    }
    return own;
}

}  // namespace

// The lines kept before the first entry: the list's header, but for the
// entry's own lines.
void Playlist::splitHeader(ReadState& state, std::vector<std::string>& leading) {
    const std::size_t own = entryLinesStart(state.pending);
    leading.assign(std::make_move_iterator(state.pending.begin() + static_cast<std::ptrdiff_t>(own)),
                   std::make_move_iterator(state.pending.end()));
    // Drops the tail, whose strings have just been moved out, before the rest becomes the header.
    state.pending.resize(own);
    layout_.headerLines = std::move(state.pending);
    state.pending.clear();
    // The name may have stood among the entry's own lines. After "#EXTM3U" and "#EXTINF..." it has
    // nameLine 2, but only one header line remains, so it becomes 1. A negative value, no name
    // line, stays as it is.
    layout_.nameLine = std::min(layout_.nameLine, static_cast<int>(layout_.headerLines.size()));
}

// One item of the file; false when the reading of this file must stop.
bool Playlist::takeItem(const ListItem& item, ReadState& state) {
    switch (item.kind) {
        case ListItem::Kind::Ignored:
            return true;
        case ListItem::Kind::Kept:
            keepLine(item.line, state);
            return true;
        case ListItem::Kind::Name:
            if (nestingDepth == 0 && count_ == 0 && !hasName()) {
                setName(item.text);
                if (state.keepLayout) {
                    layout_.nameLine = static_cast<int>(state.pending.size());
                    layout_.namePrefix.assign(
                        item.line.substr(0, static_cast<std::size_t>(item.text.data() -
                                                                     item.line.data())));
                }
            } else {
                keepLine(item.line, state);
            }
            return true;
        case ListItem::Kind::Entry:
            break;
        default: {
            if (count_ == 0) {
                keepLine(item.line, state);
                return true;
            }
            PlaylistEntry& last = entry(count_ - 1);
            if (item.kind == ListItem::Kind::Title) last.setTitle(item.text);
            if (item.kind == ListItem::Kind::LPath) {
                last.setLPath(resolveListPath(item.text, state.folder));
            }
            if (item.kind == ListItem::Kind::IPath) {
                last.setIPath(resolveListPath(item.text, state.folder));
            }
            if (item.kind == ListItem::Kind::FValue) {
                if (const float value = parseReal(item.text); value >= 0.0f) last.fValue = value;
            }
            return true;
        }
    }
    const std::string path = resolveListPath(item.text, state.folder);
    // A file URL naming no file ("file:///") is no entry, as a line too short
    // to name one is not.
    if (path.size() < 2) return true;
    // Longer than any path the system opens: refused whole, never cut into
    // the name of some other file.
    if (path.size() > os::kMaxPathLength || (checkFiles && !isAcceptableEntry(path))) {
        refuseEntry(shownPath(path));
        // A refused entry's own lines go with it.
        state.pending.resize(entryLinesStart(state.pending));
        return true;
    }
    if (state.expandNested && isPlaylistFileName(path)) {
        if (!enterNestedList()) return false;
        load(path, true, true);
        leaveNestedList();
        return true;
    }
    const bool first = count_ == 0;
    if (!appendPath(path)) return true;
    PlaylistEntry& added = entry(count_ - 1);
    added.setListTitle(item.listTitle);
    added.setListLength(item.listLength);
    if (state.keepLayout) {
        added.setSourceLine(item.line);
        if (first) {
            splitHeader(state, added.leadingLines);
        } else {
            added.leadingLines = std::move(state.pending);
            state.pending.clear();
        }
    }
    return true;
}

int Playlist::load(const std::string& path, bool append, bool expandNested) {
    if (nestingDepth == 0) beginListRead();
    ListFileParser parser;
    const bool opened = parser.open(path);  // a file that cannot be opened reads as empty
    if (!append) clear();
    ReadState state;
    state.folder = listFolder(path);
    state.keepLayout = !append && !expandNested;
    if (state.keepLayout && opened) {
        layout_.fromFile = true;
        layout_.format = parser.format();
        layout_.fileNameFormat = listFormatForName(path);
        layout_.encoding = parser.reader().encoding();
        layout_.byteOrderMark = parser.reader().hasByteOrderMark();
    }
    state.expandNested = expandNested;
    const int before = count_;
    const bool startedFull = count_ >= kPracticalLimit;
    bool abandoned = false;
    ListItem item;
    while (parser.next(item)) {
        if (count_ >= kPracticalLimit) {
            // The rest of the file is read for the count of what it holds.
            if (item.kind != ListItem::Kind::Entry) continue;
            const std::string left = resolveListPath(item.text, state.folder);
            if (left.size() >= 2) dropPath(left, expandNested);
            continue;
        }
        if (!takeItem(item, state)) {
            abandoned = true;
            break;
        }
    }
    if (state.keepLayout) {
        if (count_ == 0) {
            layout_.headerLines = std::move(state.pending);
        } else {
            layout_.trailingLines = std::move(state.pending);
        }
        switch (parser.reader().firstLineEnd()) {
            case ListFileReader::LineEnd::Lf:
                layout_.lineEnd = "\n";
                break;
            case ListFileReader::LineEnd::Cr:
                layout_.lineEnd = "\r";
                break;
            default:
                layout_.lineEnd = "\r\n";
                break;
        }
    }
    const int gained = count_ - before;
    // A list file read only to count what was left out has nothing to say.
    if (gained == 0 && !abandoned && !startedFull) reportUnreadable(path);
    return gained;
}

ListSaveError Playlist::save(const std::string& path) {
    std::string bytes;
    std::string problem;
    if (!listFileBytes(*this, path, bytes, problem)) {
        return {ListSaveError::Fault::TextNotHeld,
                path + ": " + problem + ", which a list file cannot hold"};
    }
    ListSaveError error;
    if (!os::replaceFile(path.c_str(), bytes, error.reason)) {
        error.fault = ListSaveError::Fault::NotWritten;
    }
    return error;
}

}  // namespace zenlith
