#pragma once

#include "platform/password_service.h"

namespace zenlith {

// The Windows 95/98 screen-saver password services, loaded when asked for:
// "VerifyScreenSavePwd" of "PASSWORD.CPL" and "PwdChangePasswordA" of
// "MPR.DLL". Windows NT checks the password itself.
class Win32PasswordService final : public PasswordService {
  public:
    bool verifyPassword(void* window) override;
    void changePassword(void* parentWindow) override;
};

}  // namespace zenlith
