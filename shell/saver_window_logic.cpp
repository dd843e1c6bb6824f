#include "shell/saver_window_logic.h"

namespace zenlith {

void SaverWindowLogic::onCreate() {
    settings_.window = host_.windowHandle();
    const SaverWindowHost::Point cursor = host_.cursorPosition();
    settings_.startCursorPos = {cursor.x, cursor.y};
    settings_.startTick = clock_.tickCount();
    settings_.timerId = host_.startTimer(kTimerPeriodMs);
}

void SaverWindowLogic::onDestroy() {
    if (settings_.timerId != 0) host_.killTimer(settings_.timerId);
    settings_.timerId = 0;
    if (settings_.playMusic != 0) music_.stopAndRewind();
    ended_ = true;
    host_.endProcess(0);
}

void SaverWindowLogic::onActivate(bool active) {
    if (settings_.passwordCheckActive == 0 && !active) requestClose();
}

void SaverWindowLogic::onKillFocus() {
    if (settings_.playMusic != 0) music_.stopAndRewind();
}

void SaverWindowLogic::onClose() {
    if (settings_.closeRequested == 0 || settings_.passwordCheckActive != 0 || closing_) return;
    const std::uint32_t elapsed = clock_.tickCount() - settings_.startTick;
    const std::uint32_t delayMs = static_cast<std::uint32_t>(settings_.passwordDelay) * 1000u;
    if (elapsed > delayMs) {
        beginPasswordCheck();
        const bool ok = passwords_.verifyPassword(settings_.window);
        endPasswordCheck();
        if (!ok) return;
    }
    closeSequence();
}

void SaverWindowLogic::onSetCursor() {
    host_.setArrowCursor(settings_.passwordCheckActive != 0);
}

void SaverWindowLogic::onKeyOrButtonDown() {
    if (settings_.passwordCheckActive == 0) requestClose();
}

bool SaverWindowLogic::onSysCommand(std::uint32_t command) {
    return command == kSysCommandScreenSave || command == kSysCommandClose;
}

void SaverWindowLogic::onMouseMove() {
    if (settings_.passwordCheckActive != 0) return;
    const SaverWindowHost::Point cursor = host_.cursorPosition();
    // 64-bit differences: no overflow for any pair of positions.
    const std::int64_t dx = std::int64_t{cursor.x} - settings_.startCursorPos.x;
    const std::int64_t dy = std::int64_t{cursor.y} - settings_.startCursorPos.y;
    const bool far =
        dx > kMoveThreshold || dx < -kMoveThreshold || dy > kMoveThreshold || dy < -kMoveThreshold;
    if (!far) return;
    if (mouseMoveCount_ >= kCountedMoves) {
        requestClose();
    } else {
        ++mouseMoveCount_;
    }
}

void SaverWindowLogic::onMediaNotify(std::uintptr_t token) {
    music_.entryEnded(token);
}

void SaverWindowLogic::onTerminate() {
    if (closing_ || ended_) return;
    closeSequence();
}

void SaverWindowLogic::requestClose() {
    settings_.closeRequested = 1;
    host_.postClose();
}

void SaverWindowLogic::beginPasswordCheck() {
    settings_.passwordCheckActive = 1;
    host_.sendSetCursor();
}

void SaverWindowLogic::endPasswordCheck() {
    settings_.passwordCheckActive = 0;
    host_.sendSetCursor();
    const SaverWindowHost::Point cursor = host_.cursorPosition();
    settings_.startCursorPos = {cursor.x, cursor.y};
}

void SaverWindowLogic::closeSequence() {
    // Each step runs whatever the ones before did: nothing is left switched.
    closing_ = true;
    // Silence first: restoring the display mode and tearing the window down
    // can take seconds (a monitor's mode switch, a window manager's answer).
    if (settings_.playMusic != 0) music_.stopAndRewind();
    host_.setScreenSaverRunning(false);
    host_.restoreDisplayMode();
    host_.showCursor();
    host_.releaseGlContext();
    host_.destroyWindow();
}

}  // namespace zenlith
