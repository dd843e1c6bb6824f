/*
 * Small converters that hand the playlist tests plain strings and vectors, so a test can compare a
 * whole result with one equality check.
 */
#include "tests/playlist/playlist_test_files.h"

#include <fstream>
#include <sstream>


namespace zenlith::testing {

std::string readWholeFile(const std::string& path) {
    // Binary mode keeps \r\n as stored. A file that cannot be opened gives "", just like an empty
    // one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string fileNameList(std::initializer_list<std::string_view> texts) {
    std::string list;
    for (const std::string_view text : texts) list.append(text).push_back('\0');
    list.push_back('\0');
    return list;
}

std::vector<std::string> entryPaths(const Playlist& list) {
    std::vector<std::string> paths;
    for (int i = 0; i < list.count(); ++i) paths.push_back(list.entry(i).path());
    return paths;
}

}  // namespace zenlith::testing
