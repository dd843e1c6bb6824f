#include "platform/os_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/save_temporary.h"
#include "platform/win32/win32_text.h"

namespace zenlith::os {

FileHandle openForReading(const char* path) {
    OpenFailure ignored = OpenFailure::None;
    return openForReading(path, ignored);
}

namespace {

OpenFailure failureOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return OpenFailure::Missing;
        case ERROR_ACCESS_DENIED: return OpenFailure::AccessDenied;
        default: return OpenFailure::Other;
    }
}

}  // namespace

FileHandle openForReading(const char* path, OpenFailure& failure) {
    const std::wstring wide = win32::toWidePath(path);
    // A folder is known by its attributes (opening it would only be denied).
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        failure = OpenFailure::Directory;
        return kInvalidOsFile;
    }
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = FALSE;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, &security,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failure = failureOf(GetLastError());
        return kInvalidOsFile;
    }
    // Only files on a disk: a device (CON, a serial port) or a pipe could
    // stream without end; opening them does not wait, reading would.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        failure = OpenFailure::NotRegularFile;
        return kInvalidOsFile;
    }
    failure = OpenFailure::None;
    return reinterpret_cast<FileHandle>(file);
}

std::int64_t read(FileHandle file, void* buffer, std::size_t size) {
    DWORD got = 0;
    // ReadFile counts in 32 bits, so a larger request is cut and may return less than asked. At
    // the end of the file the result is 0, and -1 means failure.
    const DWORD want = size > 0x7fffffffu ? 0x7fffffffu : static_cast<DWORD>(size);
    if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, want, &got, nullptr)) return -1;
    return got;
}

bool seek(FileHandle file, std::int64_t position) {
    LARGE_INTEGER target{};
    target.QuadPart = position;
    return SetFilePointerEx(reinterpret_cast<HANDLE>(file), target, nullptr, FILE_BEGIN) != 0;
}

std::int64_t size(FileHandle file) {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &length)) return -1;
    return length.QuadPart;
}

void close(FileHandle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

void setBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }

FileKind fileKind(const char* path) {
    const DWORD attributes = GetFileAttributesW(win32::toWidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
    return (attributes & FILE_ATTRIBUTE_DEVICE) ? FileKind::Other : FileKind::File;
}

namespace {

// Sole owner of a file handle, with INVALID_HANDLE_VALUE as the empty state.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // The member is emptied first, so the destructor cannot close the handle again. Closing an
    // empty one succeeds.
    bool close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_;
};

std::string systemError(const std::string& path, DWORD code) {
    return path + ": " + win32::systemMessage(code);
}

// The file an existing path ends at once links are followed.
std::wstring finalPath(const std::wstring& path) {
    // Access 0 is enough to ask for the name, and sharing everything lets the open succeed beside
    // other users of the file.
    Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return path;
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file.get(), buffer.data(),
                                                   static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the size it needs, so such a length is no name
    // and the path is kept as given.
    if (length == 0 || length >= buffer.size()) return path;
    buffer.resize(length);
    return buffer;
}

bool processAlive(std::uint64_t process) {
    if (process == 0 || process > 0xFFFFFFFFu) return false;
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
    CloseHandle(handle);
    return running;
}

// Removes what saves of name that a crash cut short left in folder (which
// ends in a separator): files of the temporaries' form whose process has
// ended. A save in progress keeps its file open unshared, which no one can
// delete.
void removeLeftovers(const std::wstring& folder, const std::wstring& name) {
    const std::string ownName = win32::toUtf8(name);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"." + name + L".zenlith-*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::uint64_t process = 0;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            !isSaveTemporaryOf(win32::toUtf8(found.cFileName), ownName, process) ||
            processAlive(process)) {
            continue;
        }
        DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

bool replaceFile(const char* path, std::string_view bytes, std::string& error) {
    const std::string shown = path != nullptr ? path : "";
    if (shown.empty()) {
        error = "no file name";
        return false;
    }
    std::wstring target = win32::toWidePath(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            error = shown + ": not a plain file";
            return false;
        }
        target = finalPath(target);
    }
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
    removeLeftovers(folder, name);
    static std::atomic<unsigned> serial{0};
    std::wstring temporary;
    HANDLE made = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + win32::toWide(saveTemporaryName(win32::toUtf8(name),
                                                             GetCurrentProcessId(), serial++));
        made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Handle file(made);
    if (!file.valid()) {
        error = systemError(shown, GetLastError());
        return false;
    }
    const auto failed = [&](DWORD code) {
        file.close();
        DeleteFileW(temporary.c_str());
        error = systemError(shown, code);
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t left = bytes.size() - written;
        const DWORD step = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
        DWORD done = 0;
        if (!WriteFile(file.get(), bytes.data() + written, step, &done, nullptr) || done == 0) {
            return failed(GetLastError());
        }
        written += done;
    }
    if (!FlushFileBuffers(file.get())) return failed(GetLastError());
    if (!file.close()) return failed(GetLastError());
    // ReplaceFileW gives the new file the old one's attributes and access
    // rights; a new list is simply moved into place.
    const bool replaced =
        attributes != INVALID_FILE_ATTRIBUTES
            ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
            : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        const DWORD code = GetLastError();
        DeleteFileW(temporary.c_str());
        error = systemError(shown, code);
        return false;
    }
    return true;
}

}  // namespace zenlith::os
