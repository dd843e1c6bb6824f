#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zenlith {

// One entry of a playlist: a media file, a nested list file or a CD track
// ("Track<n>.cda"), told apart by the end of its path. An empty text stands
// for "none" in every text field. Texts are UTF-8.
class PlaylistEntry {
  public:
    explicit PlaylistEntry(std::string_view path) : path_(path) {}
    // A copy carries the texts and fValue; sort key and marks start clear.
    PlaylistEntry(const PlaylistEntry& other)
        : fValue(other.fValue),
          leadingLines(other.leadingLines),
          path_(other.path_),
          title_(other.title_),
          lPath_(other.lPath_),
          iPath_(other.iPath_),
          listTitle_(other.listTitle_),
          listLength_(other.listLength_),
          sourceLine_(other.sourceLine_) {}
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

    // The title and length (seconds, as written) that another player's list
    // gives ("#EXTINF", a .pls file's TitleN and LengthN).
    const std::string& listTitle() const { return listTitle_; }
    const std::string& listLength() const { return listLength_; }
    void setListTitle(std::string_view text) { listTitle_.assign(text); }
    void setListLength(std::string_view text) { listLength_.assign(text); }
    // The "#a" title, or else the list's own title for the entry.
    const std::string& shownTitle() const { return title_.empty() ? listTitle_ : title_; }

    // The entry's line as its list file had it: saving writes it back as it
    // was for as long as it still names the entry's path.
    const std::string& sourceLine() const { return sourceLine_; }
    void setSourceLine(std::string_view text) { sourceLine_.assign(text); }

    float fValue = 1.0f;
    std::int32_t sortKey = 0;
    bool removeMark = false;
    bool moveMark = false;

    // The list file's lines before this entry's that hold nothing the list
    // understands (comments, "#EXTINF", blank lines of an M3U file): they
    // travel with the entry and are written before it.
    std::vector<std::string> leadingLines;

  private:
    std::string path_;
    std::string title_;
    std::string lPath_;
    std::string iPath_;
    std::string listTitle_;
    std::string listLength_;
    std::string sourceLine_;
};

}  // namespace zenlith
