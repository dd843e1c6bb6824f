#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/password_service.h"
#include "platform/saver_window_host.h"
#include "platform/window_event_sink.h"
#include "settings/saver_settings.h"

namespace zenlith {

// The music operations the saver window uses.
class MusicControl {
  public:
    // Stops the music and rewinds the current entry.
    virtual void stopAndRewind() = 0;
    // A media entry ended: the next one starts.
    virtual void entryEnded(std::uintptr_t token) = 0;

  protected:
    ~MusicControl() = default;
};

// The saver window's procedure: decides when the saver ends and ends it in
// order. Input, a loss of activation or the fourth far mouse move asks the
// window to close; only a close the saver asked for itself is honoured, and
// once the password delay has passed only when the password is accepted.
class SaverWindowLogic final : public WindowEventSink {
  public:
    // A move counts when the cursor is farther than this from where it stood.
    static constexpr std::int32_t kMoveThreshold = 50;
    // Far moves that are only counted; the next one ends the saver.
    static constexpr int kCountedMoves = 3;
    static constexpr std::uint32_t kSysCommandScreenSave = 0xF140;
    static constexpr std::uint32_t kSysCommandClose = 0xF060;
    static constexpr std::uint32_t kTimerPeriodMs = 1000;

    SaverWindowLogic(SaverSettings& settings, SaverWindowHost& host, Clock& clock,
                     PasswordService& passwords, MusicControl& music)
        : settings_(settings), host_(host), clock_(clock), passwords_(passwords), music_(music) {}

    void onCreate() override;
    void onDestroy() override;
    void onActivate(bool active) override;
    void onKillFocus() override;
    void onClose() override;
    void onSetCursor() override;
    void onKeyOrButtonDown() override;
    bool onSysCommand(std::uint32_t command) override;
    void onMouseMove() override;
    void onMediaNotify(std::uintptr_t token) override;
    void onTerminate() override;

    int mouseMoveCount() const { return mouseMoveCount_; }
    bool ended() const { return ended_; }

  private:
    void requestClose();
    void beginPasswordCheck();
    void endPasswordCheck();
    void closeSequence();

    SaverSettings& settings_;
    SaverWindowHost& host_;
    Clock& clock_;
    PasswordService& passwords_;
    MusicControl& music_;
    int mouseMoveCount_ = 0;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace zenlith
