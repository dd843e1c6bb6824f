#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/playlist.h"

namespace zenlith::testing {

// A fresh folder for one test's files, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The full path of name inside the folder, as a native text.
    std::string file(std::string_view name) const;
    // Writes bytes to name (folders on the way are made) and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

  private:
    std::filesystem::path path_;
};

std::string readWholeFile(const std::string& path);
// A file-name list: each text with its NUL, then the closing NUL.
std::string fileNameList(std::initializer_list<std::string_view> texts);
// The paths of a list's entries, in order.
std::vector<std::string> entryPaths(const Playlist& list);

}  // namespace zenlith::testing
