#include "platform/os_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace zenlith::os {

FileHandle openForReading(const char* path) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = FALSE;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, &security, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kInvalidOsFile;
    return reinterpret_cast<FileHandle>(file);
}

std::int64_t read(FileHandle file, void* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD want = size > 0x7fffffffu ? 0x7fffffffu : static_cast<DWORD>(size);
    if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, want, &got, nullptr)) return -1;
    return got;
}

bool seek(FileHandle file, std::int64_t position) {
    LARGE_INTEGER target{};
    target.QuadPart = position;
    return SetFilePointerEx(reinterpret_cast<HANDLE>(file), target, nullptr, FILE_BEGIN) != 0;
}

void close(FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

void setBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

FileKind fileKind(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::File;
}

}  // namespace zenlith::os
