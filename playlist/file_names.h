#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Helpers on paths and on file-name lists. A file-name list is a run of
// NUL-terminated texts ended by an empty text (two NULs in a row), either a
// folder followed by names in it (as the multi-select open dialog returns it)
// or full paths (as the editor builds it from dropped files).
namespace zenlith {

// Longer than its extension and ending in .txt, .lst, .m3u, .m3u8 or .pls,
// any case: the lists the player reads.
bool isPlaylistFileName(std::string_view path);
// Ends in .cda (any case, without a look at the disc), or the file system
// knows the path as a file or folder.
bool isAcceptableEntry(const std::string& path);
// The part after the last path separator; the whole path when there is none.
std::string_view fileNamePart(std::string_view path);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);
// The text without the blanks and tabs at its start, or at both ends.
std::string_view trimLeadingBlanks(std::string_view text);
std::string_view trimBlanks(std::string_view text);
// Path comparisons as the platform's file system makes them: ignoring case on
// Windows, exact on Linux.
bool samePath(std::string_view a, std::string_view b);
bool pathStartsWith(std::string_view path, std::string_view prefix);

// Splits a file-name list into at most max - 1 paths, which replace the
// content of out. With withDirectory the first text is the folder, joined to
// each name; a folder without names gives 0. The result is the number made.
int splitFileList(std::vector<std::string>& out, const char* list, int max, bool withDirectory);
// The second text of the list is not empty.
bool hasSecondName(const char* list);
// Writes a NUL behind the text's own terminating NUL: a one-element list.
// The buffer must have room for it.
void terminateFileList(char* text);

}  // namespace zenlith
