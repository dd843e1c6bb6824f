#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/playlist.h"
#include "tests/support/temp_dir.h"

namespace zenlith::testing {

// The playlist tests' name for a fresh folder of one test's files.
using TempFolder = TempDir;

std::string readWholeFile(const std::string& path);
// A file-name list: each text with its NUL, then the closing NUL.
std::string fileNameList(std::initializer_list<std::string_view> texts);
// The paths of a list's entries, in order.
std::vector<std::string> entryPaths(const Playlist& list);

}  // namespace zenlith::testing
