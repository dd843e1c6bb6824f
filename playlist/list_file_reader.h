#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os_file.h"
#include "playlist/text_encoding.h"

namespace zenlith {

// Reads a list file line by line, as the players that write list files read
// them: a line ends at LF, CR LF or a lone CR; a UTF-8 byte order mark at the
// start is dropped; a NUL ends the line's text. Lines come as UTF-8: the file
// is UTF-8 when it has the byte order mark, is named .m3u8 or is valid UTF-8
// throughout, and is in the system code page otherwise.
class ListFileReader {
  public:
    // A line longer than this cannot be a path on any system; its rest is
    // passed over, so that a file without line ends costs bounded memory.
    static constexpr std::size_t kMaxLineLength = 65536;

    enum class LineEnd { None, CrLf, Lf, Cr };

    ListFileReader() = default;
    ~ListFileReader() { close(); }
    ListFileReader(const ListFileReader&) = delete;
    ListFileReader& operator=(const ListFileReader&) = delete;

    // Opens the file and decides its encoding (one pass over the file).
    bool open(const std::string& path);
    void close();

    // The next line, without its line end; false at the end of the file or
    // after a read error. The text stays valid until the next call.
    bool readLine(std::string_view& line);
    // The last line read was longer than kMaxLineLength and was cut there.
    bool lineWasCut() const { return cut_; }

    TextEncoding encoding() const { return encoding_; }
    bool hasByteOrderMark() const { return byteOrderMark_; }
    // The file holds a NUL byte: a text file does not.
    bool containsNul() const { return containsNul_; }
    // The line end of the first line that had one.
    LineEnd firstLineEnd() const { return firstLineEnd_; }

  private:
    bool scan(const std::string& path);
    int nextByte();
    int peekByte();
    bool refill();

    os::FileHandle handle_ = os::kInvalidOsFile;
    bool ended_ = true;
    bool cut_ = false;
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool byteOrderMark_ = false;
    bool containsNul_ = false;
    LineEnd firstLineEnd_ = LineEnd::None;
    std::size_t position_ = 0;
    std::size_t fill_ = 0;
    std::array<char, 4096> buffer_{};
    std::string line_;
    std::string decoded_;
};

}  // namespace zenlith
