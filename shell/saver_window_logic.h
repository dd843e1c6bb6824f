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
// order. Input, a loss of activation or the fourth far pointer move asks the
// window to close; only a close the saver asked for itself is honoured, and
// once the password delay has passed only when the password is accepted.
class SaverWindowLogic final : public WindowEventSink {
  public:
    // A move counts when the pointer is farther than this from its origin.
    static constexpr std::int64_t kMoveThreshold = 50;
    // Far moves that are only counted; the next one ends the saver.
    static constexpr int kCountedMoves = 3;

    SaverWindowLogic(const SaverSettings& settings, SaverWindowHost& host, Clock& clock,
                     PasswordService& passwords, MusicControl& music)
        : settings_(settings), host_(host), clock_(clock), passwords_(passwords), music_(music) {}

    void onOpened() override;
    void onKey() override { onInput(); }
    void onButton() override { onInput(); }
    void onPointerMoved(std::int64_t dx, std::int64_t dy) override;
    void onDeactivated() override;
    void onFocusLost() override;
    void onCloseRequested() override;
    void onTerminate() override;
    void onClosed() override;
    void onEntryEnded(std::uintptr_t token) override;

    int mouseMoveCount() const { return mouseMoveCount_; }
    bool closeRequested() const { return closeRequested_; }
    bool passwordCheckActive() const { return passwordCheckActive_; }
    bool ended() const { return ended_; }

  private:
    void onInput();
    void requestClose();
    void closeSequence();

    const SaverSettings& settings_;
    SaverWindowHost& host_;
    Clock& clock_;
    PasswordService& passwords_;
    MusicControl& music_;
    std::uint32_t startTick_ = 0;
    int mouseMoveCount_ = 0;
    // Set by the saver's own close request; nothing clears it.
    bool closeRequested_ = false;
    // While the password is asked every close request, activation change
    // and input is ignored.
    bool passwordCheckActive_ = false;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace zenlith
