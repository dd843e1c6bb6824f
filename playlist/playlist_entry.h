#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zenlith {

// One entry of a playlist: a media file, a nested list file or a CD track
// ("Track<n>.cda"), told apart by the end of its path. An empty text stands
// for "none" in every text field.
class PlaylistEntry {
  public:
    explicit PlaylistEntry(std::string_view path) : path_(path) {}
    // A copy carries the texts and fValue; sort key and marks start clear.
    PlaylistEntry(const PlaylistEntry& other)
        : path_(other.path_), title_(other.title_), lPath_(other.lPath_), iPath_(other.iPath_) {
        fValue = other.fValue;
    }
    PlaylistEntry& operator=(const PlaylistEntry&) = delete;

    const std::string& path() const { return path_; }
    const std::string& title() const { return title_; }
    const std::string& lPath() const { return lPath_; }
    const std::string& iPath() const { return iPath_; }
    bool hasTitle() const { return !title_.empty(); }

    void setPath(std::string_view text) { path_.assign(text); }
    void setTitle(std::string_view text) { title_.assign(text); }
    void setLPath(std::string_view text) { lPath_.assign(text); }
    void setIPath(std::string_view text) { iPath_.assign(text); }

    float fValue = 1.0f;
    std::int32_t sortKey = 0;
    bool removeMark = false;
    bool moveMark = false;

  private:
    std::string path_;
    std::string title_;
    std::string lPath_;
    std::string iPath_;
};

}  // namespace zenlith
