#pragma once

#include <string_view>

namespace zenlith {

// What goes wrong while a list takes in files, in the list's words. The
// list goes on either way; whoever owns the user's attention says it (a
// message box, a line on standard error) or keeps quiet.
class PlaylistProblems {
  public:
    // A file the list names and does not take: not there, or nothing it
    // plays. False: the list reports no more of these.
    virtual bool entryRefused(std::string_view path) = 0;
    // Nested lists deeper than a list goes, or more of them than one read
    // opens (a list that names itself).
    virtual void nestingTooDeep() = 0;
    // A list file that gave no entry: missing, unreadable or empty.
    virtual void listUnreadable(std::string_view path) = 0;

  protected:
    ~PlaylistProblems() = default;
};

// Tells no one, and asks for no more refused entries.
class QuietPlaylistProblems final : public PlaylistProblems {
  public:
    bool entryRefused(std::string_view) override { return false; }
    void nestingTooDeep() override {}
    void listUnreadable(std::string_view) override {}
};

}  // namespace zenlith
