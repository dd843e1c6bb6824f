#pragma once

#include <string>
#include <string_view>

#include "playlist/playlist.h"

namespace zenlith {

// The bytes of the list file that saving the list under path writes. A list
// read from a file is written in its kind, encoding and line ends, with the
// lines it kept where they were and each unchanged entry's line as it was;
// a new list takes its kind from the name (the saver's own for .lst and
// .txt) and is UTF-8. The saver's own format is written as it always was:
// "#n" first, "%BASE_DIR%" for the list's folder, CR LF, a blank line after
// each entry.
std::string listFileBytes(const Playlist& list, std::string_view path);

}  // namespace zenlith
