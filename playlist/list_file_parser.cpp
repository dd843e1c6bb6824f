/*
 * Turns a list file into a run of items, one for each successful call of next. open settles the
 * format from the name and the first line, then holds that line back so that readLine hands it out
 * again. Line-based formats are parsed as they are read, with a title and length carried from an
 * #EXTINF line to the entry after it. A .pls file is read whole on the first call of next and then
 * given out from a map sorted by number. The texts in an item are views into buffers that a later
 * call may overwrite.
 */
#include "playlist/list_file_parser.h"

#include "playlist/file_names.h"

namespace zenlith {

namespace {

ListItem::Kind fieldKind(char letter) {
    switch (letter) {
        case 'n':
        case 'N':
            return ListItem::Kind::Name;
        case 'a':
        case 'A':
            return ListItem::Kind::Title;
        case 'l':
        case 'L':
            return ListItem::Kind::LPath;
        case 'i':
        case 'I':
            return ListItem::Kind::IPath;
        case 'f':
        case 'F':
            return ListItem::Kind::FValue;
        default:
            return ListItem::Kind::Kept;
    }
}

// "File12" and the like: the key's name and number.
bool splitPlsKey(std::string_view key, std::string_view name, std::int64_t& index) {
    // One to nine digits must follow the name, so index stays below 1,000,000,000 and cannot
    // overflow. "File12" gives 12, while "File" alone and "File1a" are refused.
    if (key.size() <= name.size() || key.size() > name.size() + 9 ||
        !startsWithIgnoreCase(key, name)) {
        return false;
    }
    index = 0;
    for (const char c : key.substr(name.size())) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// Does not give ExtendedM3u, which open can tell only from the first line.
ListFormat listFormatForName(std::string_view path) {
    if (endsWithIgnoreCase(path, ".pls")) return ListFormat::Pls;
    if (endsWithIgnoreCase(path, ".m3u") || endsWithIgnoreCase(path, ".m3u8")) {
        return ListFormat::M3u;
    }
    return ListFormat::Zenlith;
}

bool ListFileParser::open(const std::string& path) {
    format_ = listFormatForName(path);
    holding_ = false;
    cutLines_ = 0;
    plsRead_ = false;
    extinfTitle_.clear();
    extinfLength_.clear();
    if (!reader_.open(path)) return false;
    std::string_view first;
    // An empty file still opens: the format stays the one its name gives, and next then returns
    // false.
    if (!readLine(first)) return true;
    heldLine_.assign(first);
    holding_ = true;
    const std::string_view start = trimBlanks(heldLine_);
    if (equalsIgnoreCase(start, "[playlist]")) {
        format_ = ListFormat::Pls;
    } else if (startsWithIgnoreCase(start, "#EXTM3U")) {
        format_ = ListFormat::ExtendedM3u;
    } else if (format_ == ListFormat::Pls) {
        format_ = ListFormat::M3u;  // a .pls without its header: a list of lines
    }
    return true;
}

bool ListFileParser::readLine(std::string_view& line) {
    // A held line was already checked for a cut when open read it, so it is not counted twice.
    if (holding_) {
        holding_ = false;
        line = heldLine_;
        return true;
    }
    if (!reader_.readLine(line)) return false;
    if (reader_.lineWasCut()) ++cutLines_;
    return true;
}

// "#EXTINF:<seconds>[ attributes],<title>": the title and length of the
// entry that follows.
void ListFileParser::takeExtinf(std::string_view line) {
    std::string_view rest = line.substr(8);
    // Commas inside quotes do not end the attributes: '#EXTINF:123 group="a,b",Intro' gives the
    // length "123" and the title "Intro". Without a comma outside quotes the title is empty.
    bool quoted = false;
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < rest.size() && comma == std::string_view::npos; ++i) {
        if (rest[i] == '"') quoted = !quoted;
        if (rest[i] == ',' && !quoted) comma = i;
    }
    const std::string_view head = trimLeadingBlanks(rest.substr(0, comma));
    extinfLength_.assign(head.substr(0, head.find_first_of(" \t")));
    extinfTitle_.assign(comma == std::string_view::npos ? std::string_view{}
                                                        : trimBlanks(rest.substr(comma + 1)));
}

void ListFileParser::parseLine(std::string_view line, ListItem& item) {
    item = ListItem{};
    item.line = line;
    const std::string_view start = trimLeadingBlanks(line);
    const bool m3u = format_ == ListFormat::M3u || format_ == ListFormat::ExtendedM3u;
    if (start.empty()) return;  // a blank line
    if (start[0] == '#') {
        if (startsWithIgnoreCase(start, "#EXTINF:")) {
            // The item stays Kept, so the line itself is preserved, while its title and length
            // wait for the next entry. A second #EXTINF before that entry replaces them.
            takeExtinf(start);
            return;
        }
        if (m3u && startsWithIgnoreCase(start, "#PLAYLIST:")) {
            item.kind = ListItem::Kind::Name;
            item.text = trimLeadingBlanks(start.substr(10));
            return;
        }
        if (start.size() < 2) return;
        // Other players' comments are free text: in their lists a field
        // needs a blank after its letter ("#a Intro", not "#Now playing").
        if (m3u && start.size() > 2 && start[2] != ' ' && start[2] != '\t') return;
        // Only the one letter after "#" decides. "#n Mix" gives the name "Mix"; in the saver's own
        // format "#Now playing" is a name too, with the text "ow playing".
        item.kind = fieldKind(start[1]);
        if (item.kind != ListItem::Kind::Kept) item.text = trimLeadingBlanks(start.substr(2));
        return;
    }
    const std::string_view path = trimBlanks(start);
    // A path of one character is kept as a plain line and leaves a waiting #EXTINF title for the
    // entry after it.
    if (path.size() < 2) return;
    item.kind = ListItem::Kind::Entry;
    item.text = path;
    // The item needs storage that outlasts this call, so the waiting texts move to title_ and
    // length_. Clearing the sources keeps an entry without its own #EXTINF from inheriting them.
    title_ = std::move(extinfTitle_);
    length_ = std::move(extinfLength_);
    extinfTitle_.clear();
    extinfLength_.clear();
    item.listTitle = title_;
    item.listLength = length_;
}

bool ListFileParser::next(ListItem& item) {
    if (format_ == ListFormat::Pls) return nextPls(item);
    std::string_view line;
    if (!readLine(line)) return false;
    parseLine(line, item);
    // The saver's own format has a blank line after each entry: it writes
    // those itself.
    if (format_ == ListFormat::Zenlith && item.kind == ListItem::Kind::Kept &&
        trimLeadingBlanks(line).empty()) {
        item.kind = ListItem::Kind::Ignored;
    }
    return true;
}

void ListFileParser::readPls() {
    plsRead_ = true;
    plsBefore_.clear();
    plsAfter_.clear();
    plsEntries_.clear();
    std::string_view line;
    bool seenFile = false;
    while (readLine(line)) {
        const std::string_view start = trimBlanks(line);
        if (start.empty() || equalsIgnoreCase(start, "[playlist]")) continue;
        // A line without "=" becomes a key as a whole. It cannot be a File, Title or Length line,
        // so it is kept unless it equals one of the two skipped keys.
        const std::size_t equals = start.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? start : trimBlanks(start.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : start.substr(equals + 1);
        std::int64_t index = 0;
        if (equals != std::string_view::npos && splitPlsKey(key, "File", index)) {
            // The first mention of a number creates its entry, so Title2 may come before File2. A
            // repeated File2 replaces the earlier path.
            PlsEntry& entry = plsEntries_[index];
            entry.file.assign(value);
            entry.hasFile = true;
            // From here on unknown lines go to plsAfter_, even those standing between two entries.
            seenFile = true;
        } else if (equals != std::string_view::npos && splitPlsKey(key, "Title", index)) {
            plsEntries_[index].title.assign(trimBlanks(value));
        } else if (equals != std::string_view::npos && splitPlsKey(key, "Length", index)) {
            plsEntries_[index].length.assign(trimBlanks(value));
        } else if (!equalsIgnoreCase(key, "NumberOfEntries") && !equalsIgnoreCase(key, "Version")) {
            (seenFile ? plsAfter_ : plsBefore_).emplace_back(line);
        }
    }
    // open clears only plsRead_, so the step and the iterator are set here, after the map is
    // filled and before nextPls uses them.
    plsStep_ = 0;
    plsNext_ = plsEntries_.begin();
}

// The lines it does not know before the first entry, the entries in the
// order of their numbers, then the other lines it does not know.
bool ListFileParser::nextPls(ListItem& item) {
    if (!plsRead_) readPls();
    item = ListItem{};
    if (plsStep_ < plsBefore_.size()) {
        item.line = plsBefore_[plsStep_++];
        return true;
    }
    while (plsNext_ != plsEntries_.end() && !plsNext_->second.hasFile) ++plsNext_;
    // Numbers that had only a title or length were passed over above, since they name no path.
    if (plsNext_ != plsEntries_.end()) {
        const PlsEntry& entry = plsNext_->second;
        ++plsNext_;
        item.line = entry.file;
        item.text = trimBlanks(entry.file);
        item.kind = item.text.size() < 2 ? ListItem::Kind::Ignored : ListItem::Kind::Entry;
        item.listTitle = entry.title;
        item.listLength = entry.length;
        return true;
    }
    // plsStep_ counts through both lists of unknown lines. With two before and one after, step 2
    // gives index 0 here, and step 3 ends the run.
    const std::size_t after = plsStep_ - plsBefore_.size();
    if (after < plsAfter_.size()) {
        item.line = plsAfter_[after];
        ++plsStep_;
        return true;
    }
    return false;
}

}  // namespace zenlith
