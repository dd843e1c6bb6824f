#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "playlist/text_encoding.h"

namespace zenlith {

// The kinds of list file: the saver's own (".lst", ".txt": "#" directives,
// "%BASE_DIR%", a blank line after each entry), M3U as other players write
// it, extended M3U ("#EXTM3U", "#EXTINF" before each entry) and .pls.
enum class ListFormat { Zenlith, M3u, ExtendedM3u, Pls };

// The kind a list file's name stands for: .pls, .m3u and .m3u8 (M3U), or
// the saver's own.
ListFormat listFormatForName(std::string_view path);

// How a list file was written, so that saving it writes it back the same
// way, with the lines that hold nothing the list understands where they were.
struct ListFileLayout {
    ListFormat format = ListFormat::Zenlith;
    // The kind the file's name stands for: a list saved under another name
    // takes the kind of that name.
    ListFormat fileNameFormat = ListFormat::Zenlith;
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
    std::string_view lineEnd = "\r\n";  // always one of the three literals
    // The list was read from a file (a new list takes its kind from the name
    // it is saved under).
    bool fromFile = false;
    // Lines before the first entry, and where among them the name's line
    // stood (-1: the name had no line).
    std::vector<std::string> headerLines;
    int nameLine = -1;
    // The text before the name in its line ("#n ", "#PLAYLIST:").
    std::string namePrefix;
    // Lines after the last entry.
    std::vector<std::string> trailingLines;
};

}  // namespace zenlith
