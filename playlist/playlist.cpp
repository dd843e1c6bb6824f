#include "playlist/playlist.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/path_style.h"
#include "playlist/file_names.h"
#include "playlist/list_file_reader.h"

namespace zenlith {

namespace {

constexpr std::string_view kBaseDirToken = "%BASE_DIR%";

// Seeded from the clock the first time any list is made in the process.
std::mt19937& shuffleGenerator() {
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The folder a list file's "%BASE_DIR%" stands for when it is read: up to its
// last separator at or before the fourth character from the end.
std::string_view readingFolder(std::string_view listPath) {
    if (listPath.size() < 4) return {};
    for (std::size_t i = listPath.size() - 3; i > 0; --i) {
        if (os::isPathSeparator(listPath[i - 1])) return listPath.substr(0, i - 1);
    }
    return {};
}

// The folder save makes paths relative to: up to the last separator.
std::string_view writingFolder(std::string_view listPath) {
    for (std::size_t i = listPath.size(); i > 0; --i) {
        if (os::isPathSeparator(listPath[i - 1])) return listPath.substr(0, i - 1);
    }
    return {};
}

std::string expandBaseDir(std::string_view text, std::string_view folder) {
    std::string path;
    if (startsWithIgnoreCase(text, kBaseDirToken)) {
        path.reserve(folder.size() + text.size() - kBaseDirToken.size());
        path.append(folder).append(text.substr(kBaseDirToken.size()));
    } else {
        path.assign(text);
    }
    os::toNativeSeparators(path);
    return path;
}

void appendRelative(std::string& out, std::string_view path, std::string_view folder,
                    bool useBaseDir) {
    if (useBaseDir && pathStartsWith(path, folder)) {
        out.append(kBaseDirToken).append(path.substr(folder.size()));
    } else {
        out.append(path);
    }
}

// A leading decimal real; text without one gives 0. Values beyond the range
// of a float become infinite rather than undefined.
float parseReal(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return 0.0f;
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Playlist::Playlist(MessageBoxService& messages) : messages_(&messages) {
    shuffleGenerator();
}

Playlist::Playlist(const Playlist& other) : messages_(other.messages_) {
    copyContentFrom(other);
}

Playlist& Playlist::operator=(const Playlist& other) {
    if (this == &other) return *this;
    clear();
    copyContentFrom(other);
    return *this;
}

Playlist::~Playlist() = default;

void Playlist::copyContentFrom(const Playlist& other) {
    for (int i = 0; i < other.count_; ++i) {
        entries_[static_cast<std::size_t>(i)] = std::make_unique<PlaylistEntry>(other.entry(i));
    }
    count_ = other.count_;
    name_ = other.name_;
    checkFiles = other.checkFiles;
    warnInvalid = other.warnInvalid;
    useBaseDir = other.useBaseDir;
    nestingDepth = 0;
}

void Playlist::clear() {
    for (int i = 0; i < count_; ++i) entries_[static_cast<std::size_t>(i)].reset();
    name_.clear();
    nestingDepth = 0;
    count_ = 0;
}

void Playlist::takeEntry(std::unique_ptr<PlaylistEntry> entry, int index) {
    const auto at = entries_.begin() + index;
    std::move_backward(at, entries_.begin() + count_, entries_.begin() + count_ + 1);
    *at = std::move(entry);
    ++count_;
}

void Playlist::destroyAt(int index) {
    const auto at = entries_.begin() + index;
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
            if (warnInvalid) reportInvalidEntry(path);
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
    for (int i = 0; i < count_; ++i) entry(i).sortKey = key(shuffleGenerator());
    sortByKey(0, -1);
}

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
            e.sortKey = i + markedAfter;
        }
    }
    sortByKey(first - 1, last + 1);
    return true;
}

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
    sortByKey(first, last + 2);
    return true;
}

bool Playlist::itemText(std::string& out, int index, bool fileNameOnly) const {
    if (index < 0 || index >= count_) return false;
    const PlaylistEntry& e = entry(index);
    out = std::to_string(index + 1);
    out += ". ";
    if (fileNameOnly || !e.hasTitle()) {
        out += fileNamePart(e.path());
    } else {
        out += e.title();
    }
    return true;
}

MessageResult Playlist::reportInvalidEntry(std::string_view path) {
    std::string text = "Invalid file in playlist : \"";
    text += path;
    text += "\". File will not be added.\nContinue to warn? ";
    const MessageResult answer =
        messages_->show(nullptr, text, "Warning", MessageButtons::YesNo, MessageIcon::Exclamation);
    if (answer == MessageResult::No) warnInvalid = false;
    return answer;
}

void Playlist::reportRecursionLimit() {
    messages_->show(nullptr,
                    "The maximum level of list recursion has been exceeded. Check to make sure "
                    "your list does not contain a cycle.",
                    "List recursion error", MessageButtons::Ok, MessageIcon::Exclamation);
}

void Playlist::showOpenFailure(std::string_view path) {
    if (std::find(openFailuresShown_.begin(), openFailuresShown_.end(), path) !=
        openFailuresShown_.end()) {
        return;
    }
    openFailuresShown_.emplace_back(path);
    std::string text = "Unable to open the playlist \"";
    text += path;
    text += "\".";
    messages_->show(nullptr, text, "Error opening playlist", MessageButtons::Ok,
                    MessageIcon::Exclamation);
}

void Playlist::beginListRead() {
    nestedReadsLeft_ = kMaxNestedReads;
    recursionReported_ = false;
    openFailuresShown_.clear();
}

bool Playlist::enterNestedList() {
    if (nestingDepth + 1 > kMaxNestingDepth || nestedReadsLeft_ <= 0) {
        if (!recursionReported_) reportRecursionLimit();
        recursionReported_ = true;
        return false;
    }
    ++nestingDepth;
    --nestedReadsLeft_;
    return true;
}

int Playlist::load(const std::string& path, bool append, bool expandNested) {
    if (nestingDepth == 0) beginListRead();
    ListFileReader reader;
    reader.open(path.c_str());  // a file that cannot be opened reads as empty
    if (!append) clear();
    const std::string_view folder = readingFolder(path);
    const int before = count_;
    bool abandoned = false;
    std::string_view line;
    while (count_ < kPracticalLimit && reader.readLine(line)) {
        if (isBlankLine(line)) continue;
        if (line[0] == '#') {
            handleDirective(line, folder);
            continue;
        }
        if (line.size() < 2) continue;
        const std::string entryPath = expandBaseDir(line, folder);
        if (checkFiles && !isAcceptableEntry(entryPath)) {
            if (warnInvalid) reportInvalidEntry(entryPath);
        } else if (expandNested && isPlaylistFileName(entryPath)) {
            if (!enterNestedList()) {
                abandoned = true;
                break;
            }
            load(entryPath, true, true);
            leaveNestedList();
        } else {
            appendPath(entryPath);
        }
    }
    reader.close();
    const int gained = count_ - before;
    if (gained == 0 && !abandoned) showOpenFailure(path);
    return gained;
}

void Playlist::handleDirective(std::string_view line, std::string_view folder) {
    if (line.size() < 2) return;
    std::string_view argument = line.substr(2);
    argument.remove_prefix(std::min(argument.find_first_not_of(" \t"), argument.size()));
    const char letter = line[1];
    if (letter == 'n' || letter == 'N') {
        if (nestingDepth == 0 && count_ == 0 && !hasName()) setName(argument);
        return;
    }
    if (count_ == 0) return;
    PlaylistEntry& last = entry(count_ - 1);
    switch (letter) {
        case 'a':
        case 'A':
            last.setTitle(argument);
            break;
        case 'l':
        case 'L':
            last.setLPath(expandBaseDir(argument, folder));
            break;
        case 'i':
        case 'I':
            last.setIPath(expandBaseDir(argument, folder));
            break;
        case 'f':
        case 'F':
            if (const float value = parseReal(argument); value >= 0.0f) last.fValue = value;
            break;
        default:
            break;  // other directives, #EXTM3U and #EXTINF among them
    }
}

bool Playlist::save(const std::string& path) {
    const std::string_view folder = writingFolder(path);
    std::string text;
    if (hasName()) text.append("#n ").append(name_).append("\r\n");
    for (int i = 0; i < count_; ++i) {
        const PlaylistEntry& e = entry(i);
        appendRelative(text, e.path(), folder, useBaseDir);
        text += "\r\n";
        if (!e.title().empty()) text.append("#a ").append(e.title()).append("\r\n");
        if (!e.lPath().empty()) {
            text += "#l ";
            appendRelative(text, e.lPath(), folder, useBaseDir);
            text += "\r\n";
        }
        if (!e.iPath().empty()) {
            text += "#i ";
            appendRelative(text, e.iPath(), folder, useBaseDir);
            text += "\r\n";
        }
        if (e.fValue != 1.0f) {
            char number[32];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(e.fValue));
            text.append("#f ").append(number).append("\r\n");
        }
        text += "\r\n";
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr) return false;
    // A short write (a full disc) is a failed save, not a silently cut list.
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace zenlith
