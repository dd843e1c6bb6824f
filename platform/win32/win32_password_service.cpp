#include "platform/win32/win32_password_service.h"

#include <windows.h>

namespace zenlith {

namespace {

// A library loaded for one call, freed when the call is done.
class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* name) : module_(LoadLibraryA(name)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    bool loaded() const { return module_ != nullptr; }
    // The export as the given function type; null when it is missing.
    template <typename Function>
    Function find(const char* name) const {
        const FARPROC address = GetProcAddress(module_, name);
        // Through the generic function type: the export's real type is known
        // only to the caller.
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    }

  private:
    HMODULE module_;
};

using VerifyScreenSavePwd = BOOL(WINAPI*)(HWND);
using PwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);

}  // namespace

bool Win32PasswordService::verifyPassword(void* window) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) return true;
    const LoadedLibrary library("PASSWORD.CPL");
    if (!library.loaded()) return true;
    const auto verify = library.find<VerifyScreenSavePwd>("VerifyScreenSavePwd");
    if (verify == nullptr) return true;
    return verify(static_cast<HWND>(window)) != FALSE;
}

void Win32PasswordService::changePassword(void* parentWindow) {
    const LoadedLibrary library("MPR.DLL");
    if (!library.loaded()) return;
    const auto change = library.find<PwdChangePasswordA>("PwdChangePasswordA");
    if (change != nullptr) change("SCRSAVE", static_cast<HWND>(parentWindow), 0, 0);
}

}  // namespace zenlith
