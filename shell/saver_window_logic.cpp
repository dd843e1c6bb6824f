#include "shell/saver_window_logic.h"

namespace zenlith {

void SaverWindowLogic::onOpened() {
    startTick_ = clock_.tickCount();
}

void SaverWindowLogic::onInput() {
    if (!passwordCheckActive_) requestClose();
}

void SaverWindowLogic::onPointerMoved(std::int64_t dx, std::int64_t dy) {
    if (passwordCheckActive_) return;
    const bool far =
        dx > kMoveThreshold || dx < -kMoveThreshold || dy > kMoveThreshold || dy < -kMoveThreshold;
    if (!far) return;
    if (mouseMoveCount_ >= kCountedMoves) {
        requestClose();
    } else {
        ++mouseMoveCount_;
    }
}

void SaverWindowLogic::onDeactivated() {
    if (!passwordCheckActive_) requestClose();
}

void SaverWindowLogic::onFocusLost() {
    if (settings_.playMusic != 0) music_.stopAndRewind();
}

void SaverWindowLogic::onCloseRequested() {
    if (!closeRequested_ || passwordCheckActive_ || closing_) return;
    const std::uint32_t elapsed = clock_.tickCount() - startTick_;
    const std::uint32_t delayMs = static_cast<std::uint32_t>(settings_.passwordDelay) * 1000u;
    if (elapsed > delayMs) {
        passwordCheckActive_ = true;
        host_.showPointer(true);
        const bool ok = passwords_.verifyPassword(host_.windowHandle());
        passwordCheckActive_ = false;
        host_.showPointer(false);
        // A refused password: the saver goes on, far moves counted from here.
        host_.markPointerOrigin();
        if (!ok) return;
    }
    closeSequence();
}

void SaverWindowLogic::onTerminate() {
    // Goes straight to the sequence, without a password question; the flags keep it from running
    // twice.
    if (closing_ || ended_) return;
    closeSequence();
}

void SaverWindowLogic::onClosed() {
    if (settings_.playMusic != 0) music_.stopAndRewind();
    ended_ = true;
}

void SaverWindowLogic::onEntryEnded(std::uintptr_t token) {
    music_.entryEnded(token);
}

void SaverWindowLogic::requestClose() {
    closeRequested_ = true;
    host_.requestClose();
}

void SaverWindowLogic::closeSequence() {
    closing_ = true;
    // Silence first: restoring the display mode and tearing the window down
    // can take seconds (a monitor's mode switch, a window manager's answer).
    if (settings_.playMusic != 0) music_.stopAndRewind();
    host_.closeWindow();
}

}  // namespace zenlith
