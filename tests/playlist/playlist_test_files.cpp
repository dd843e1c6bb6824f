#include "tests/playlist/playlist_test_files.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace zenlith::testing {

TempFolder::TempFolder() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("zenlith-playlist-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const {
    return (path_ / name).string();
}

std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path target = path_ / name;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target.string();
}

std::string readWholeFile(const std::string& path) {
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
