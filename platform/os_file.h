#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The few raw file calls of the operating system, one implementation per
// platform. Handles are opaque integers; kInvalidOsFile means none. Paths
// are UTF-8.
namespace zenlith::os {

using FileHandle = std::intptr_t;
inline constexpr FileHandle kInvalidOsFile = -1;

// Why a file did not open for reading.
enum class OpenFailure { None, Missing, Directory, NotRegularFile, AccessDenied, Other };

// Opens an existing regular file for reading, shared for reading by others,
// with a handle that child processes do not inherit. A folder, a device or a
// pipe does not open (it could stream without end), and the open never
// waits on one.
FileHandle openForReading(const char* path);
// The same, and says why it did not open.
FileHandle openForReading(const char* path, OpenFailure& failure);
// Bytes read (0 at end of file), or -1 on error.
std::int64_t read(FileHandle file, void* buffer, std::size_t size);
// Moves to an absolute position; false on error.
bool seek(FileHandle file, std::int64_t position);
// The file's length in bytes, or -1 on error.
std::int64_t size(FileHandle file);
void close(FileHandle file);

// Makes standard output carry bytes unchanged (no text-mode line ends).
void setBinaryStdout();

// File: a regular file. Other: a device, a pipe or a socket, which could
// block a reader or stream without end.
enum class FileKind { Missing, Directory, File, Other };
// What a path names, from the file system's attributes, without opening it.
FileKind fileKind(const char* path);

// Gives the file at path the content bytes: they go to a new file beside it,
// which then takes the old one's place in one rename, so that whatever fails
// on the way leaves the old file as it was. A symbolic link stays a link and
// its target gets the content; an existing file keeps its permissions.
// False with the reason in error.
bool replaceFile(const char* path, std::string_view bytes, std::string& error);

}  // namespace zenlith::os
