#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/list_file_layout.h"
#include "playlist/list_file_reader.h"

namespace zenlith {

// One thing a list file says, in the order a player meets it.
struct ListItem {
    // Kept: a line to write back as it is; Ignored: one that says nothing.
    enum class Kind { Entry, Name, Title, LPath, IPath, FValue, Kept, Ignored };
    Kind kind = Kind::Kept;
    // The line as the file has it (of a .pls entry: its File value).
    std::string_view line;
    // Entry: the path as written; Name and the fields: the argument.
    std::string_view text;
    // Entry: the title and length (seconds) its "#EXTINF" or .pls lines give.
    std::string_view listTitle;
    std::string_view listLength;
};

// Reads a list file of any kind (ListFormat) as a run of items. The kind
// comes from the content where it tells ("[playlist]", "#EXTM3U" first),
// otherwise from the name. Lines that hold nothing the list understands come
// as Kept items, so that a list written back keeps them.
class ListFileParser {
  public:
    bool open(const std::string& path);
    // The next item; false once the file has no more. Its texts stay valid
    // until the next call.
    bool next(ListItem& item);

    ListFormat format() const { return format_; }
    const ListFileReader& reader() const { return reader_; }
    // Lines longer than the reader takes, read so far.
    int cutLines() const { return cutLines_; }

  private:
    struct PlsEntry {
        std::string file;
        std::string title;
        std::string length;
        bool hasFile = false;
    };

    bool readLine(std::string_view& line);
    void parseLine(std::string_view line, ListItem& item);
    void takeExtinf(std::string_view line);
    void readPls();
    bool nextPls(ListItem& item);

    ListFileReader reader_;
    ListFormat format_ = ListFormat::Zenlith;
    std::string heldLine_;  // the first line, read to tell the kind
    bool holding_ = false;
    int cutLines_ = 0;
    std::string extinfTitle_;
    std::string extinfLength_;
    std::string title_;
    std::string length_;

    // A .pls file is read whole: its entries are numbered, not ordered.
    bool plsRead_ = false;
    std::vector<std::string> plsBefore_;
    std::vector<std::string> plsAfter_;
    std::map<std::int64_t, PlsEntry> plsEntries_;
    std::size_t plsStep_ = 0;
    std::map<std::int64_t, PlsEntry>::const_iterator plsNext_;
};

}  // namespace zenlith
