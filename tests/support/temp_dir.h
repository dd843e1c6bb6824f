#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zenlith::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The full path of name inside the folder, as a native text.
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes a file below the folder and returns its full path.
    std::string write(std::string_view name, const std::vector<unsigned char>& bytes) const;
    std::string write(std::string_view name, std::string_view text) const;

private:
    std::filesystem::path path_;
};

std::vector<unsigned char> readFileBytes(const std::filesystem::path& path);
// A file of the shared test data, by its path below tests/data.
std::string testDataPath(std::string_view relative);

}  // namespace zenlith::testing
