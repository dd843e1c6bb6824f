#pragma once

#include <string>
#include <string_view>

#include "playlist/playlist.h"

namespace zenlith {

// The bytes of the list file that saving the list under path writes. A list
// read from a file is written in its kind, encoding and line ends, with the
// lines it kept where they were and each unchanged entry's line as it was;
// a new list takes its kind from the name (the saver's own for .lst and
// .txt) and is UTF-8. A name that is not UTF-8 (a file name's bytes in
// another encoding) is written as its bytes, and the file gets the UTF-8
// mark, so that it reads back as the same bytes. The saver's own format is
// written as it always was: "#n" first, "%BASE_DIR%" for the list's folder,
// CR LF, a blank line after each entry.
// False, with the reason in problem, when a text of the list would not read
// back as it is: one that holds a line break, or an entry's path that ends
// in a blank or a tab (which reading takes for the line's own).
bool listFileBytes(const Playlist& list, std::string_view path, std::string& bytes,
                   std::string& problem);

}  // namespace zenlith
