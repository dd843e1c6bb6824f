#pragma once

#include <string>
#include <string_view>

// Paths as list files write them and as the player opens them.
namespace zenlith {

// The folder that "%BASE_DIR%" and relative entries of a list file stand
// for: the list's path up to its last separator at or before the fourth
// character from the end; empty when there is none.
std::string_view listFolder(std::string_view listPath);
// The folder save makes paths relative to: up to the last separator.
std::string_view writingFolder(std::string_view listPath);

// A URL ("scheme://..."), which names no file unless it is a file URL.
bool isUrl(std::string_view text);

// What a path written in a list file names: blanks and tabs around it are
// dropped; a "file://" URL becomes its decoded path, other URLs stay as
// written; a leading "%BASE_DIR%" (any case) stands for the folder; folder
// separators become the platform's; a relative path is taken from the folder
// (a CD track, "Track<n>.cda", names no file and stays as it is).
std::string resolveListPath(std::string_view text, std::string_view folder);

// The path as the saver's own lists write it: with "%BASE_DIR%" in place of
// a leading folder (compared by characters, as the platform compares paths).
void appendBaseDirForm(std::string& out, std::string_view path, std::string_view folder);
// The path as other players' lists write it: relative to the folder when it
// lies below it, as stored otherwise.
void appendRelativeForm(std::string& out, std::string_view path, std::string_view folder);

}  // namespace zenlith
