#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/os_file.h"

namespace zenlith {

// Reads a list file line by line as a text-mode line reader does: a CR right
// before an LF is dropped, a line is cut after 255 characters (its rest is
// the next line), and a NUL ends the line's text. Bytes are taken as they
// are; nothing is decoded.
class ListFileReader {
  public:
    static constexpr std::size_t kMaxLineLength = 255;

    ListFileReader() = default;
    ~ListFileReader() { close(); }
    ListFileReader(const ListFileReader&) = delete;
    ListFileReader& operator=(const ListFileReader&) = delete;

    bool open(const char* path);
    void close();

    // The next line, without its line end; false at the end of the file or
    // after a read error. The text stays valid until the next call.
    bool readLine(std::string_view& line);

  private:
    int nextByte();
    int peekByte();
    bool refill();

    os::FileHandle handle_ = os::kInvalidOsFile;
    bool ended_ = false;
    std::size_t position_ = 0;
    std::size_t fill_ = 0;
    std::array<char, 4096> buffer_{};
    std::array<char, kMaxLineLength> line_{};
};

}  // namespace zenlith
