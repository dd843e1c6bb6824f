/*
 * Gives tests a private folder on disk and small helpers to fill it and read files back. The
 * constructor claims a new folder, write puts files below it, and the destructor removes the whole
 * tree.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace zenlith::testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // The random number keeps separate test processes apart, the counter separates folders
        // within one process.
        path_ = base / ("zenlith-test-" + std::to_string(random()) + "-" +
                        std::to_string(counter.fetch_add(1)));
        // False means the folder already exists, so another name is tried; other errors throw.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // The overload with an error code is used so that a failed removal does not throw from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, const std::vector<unsigned char>& bytes) const {
    const auto file = path_ / std::filesystem::path(name);
    // The name may contain subfolders, as in "a/b.txt".
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

std::string TempDir::write(std::string_view name, std::string_view text) const {
    return write(name, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators do not skip white space, so the bytes arrive unchanged. A file that
    // cannot be opened gives an empty result.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string testDataPath(std::string_view relative) {
    return (std::filesystem::path(ZENLITH_TEST_DATA) / std::filesystem::path(relative)).string();
}

}  // namespace zenlith::testing
