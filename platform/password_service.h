#pragma once

namespace zenlith {

// The screen-saver password services of the system. Windows 95/98 has a
// provider for both; elsewhere the saver closes without asking and the
// password belongs to the desktop's locker.
class PasswordService {
  public:
    // Whether the saver may close (the password was accepted, or there is
    // nothing to ask).
    virtual bool verifyPassword(void* window) = 0;
    // Runs the system's password-change dialog, where there is one.
    virtual void changePassword(void* parentWindow) = 0;

  protected:
    ~PasswordService() = default;
};

// No password provider: every close is allowed, nothing to change.
class NoPasswordService final : public PasswordService {
  public:
    bool verifyPassword(void*) override { return true; }
    void changePassword(void*) override {}
};

}  // namespace zenlith
