// The saver window's procedure: what ends the saver, what never does, the
// password delay and the order of the close sequence.
#include "shell/saver_window_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zenlith {
namespace {

// Records every call of the window procedure, in one log.
struct Recorder final : SaverWindowHost, Clock, PasswordService, MusicControl {
    std::vector<std::string> log;
    Point cursor;
    std::uint32_t ticks = 0;
    bool passwordAccepted = true;
    int pendingCloses = 0;
    std::uint32_t lastToken = 0;
    WindowEventSink* sink = nullptr;

    void* windowHandle() override { return this; }
    Point cursorPosition() override { return cursor; }
    void postClose() override {
        ++pendingCloses;
        log.push_back("postClose");
    }
    void sendSetCursor() override {
        log.push_back("sendSetCursor");
        if (sink != nullptr) sink->onSetCursor();
    }
    void setArrowCursor(bool arrow) override { log.push_back(arrow ? "arrow" : "noCursor"); }
    std::uint32_t startTimer(std::uint32_t period) override {
        log.push_back("startTimer " + std::to_string(period));
        return 7;
    }
    void killTimer(std::uint32_t id) override { log.push_back("killTimer " + std::to_string(id)); }
    void setScreenSaverRunning(bool running) override {
        log.push_back(running ? "saverRunning" : "saverStopped");
    }
    void restoreDisplayMode() override { log.push_back("restoreDisplayMode"); }
    void showCursor() override { log.push_back("showCursor"); }
    void releaseGlContext() override { log.push_back("releaseGlContext"); }
    void destroyWindow() override {
        log.push_back("destroyWindow");
        if (sink != nullptr) sink->onDestroy();
    }
    void endProcess(int code) override { log.push_back("endProcess " + std::to_string(code)); }

    std::uint32_t tickCount() override { return ticks; }
    std::int64_t calendarTime() override { return 0; }

    bool verifyPassword(void*) override {
        log.push_back("verifyPassword");
        return passwordAccepted;
    }
    void changePassword(void*) override { log.push_back("changePassword"); }

    void stopAndRewind() override { log.push_back("stopAndRewind"); }
    void entryEnded(std::uintptr_t token) override {
        log.push_back("entryEnded " + std::to_string(token));
    }
};

const std::vector<std::string> kCloseSequence = {
    "saverStopped",  "restoreDisplayMode", "showCursor",  "releaseGlContext",
    "destroyWindow", "killTimer 7",        "endProcess 0"};

class SaverWindowLogicTest : public ::testing::Test {
  protected:
    SaverWindowLogicTest() : logic(settings, host, host, host, host) {
        host.sink = &logic;
        settings.passwordDelay = 5;
        host.cursor = {400, 300};
        host.ticks = 100000;
        logic.onCreate();
        host.log.clear();
    }

    // Hands the posted close requests to the window, as its queue would.
    void deliverCloses() {
        while (host.pendingCloses > 0) {
            --host.pendingCloses;
            logic.onClose();
        }
    }
    void moveTo(int x, int y) {
        host.cursor = {x, y};
        logic.onMouseMove();
        deliverCloses();
    }
    bool ended() const { return logic.ended(); }

    SaverSettings settings;
    Recorder host;
    SaverWindowLogic logic;
};

TEST_F(SaverWindowLogicTest, CreationRemembersCursorTickAndTimer) {
    SaverSettings fresh;
    Recorder other;
    other.cursor = {12, 34};
    other.ticks = 5555;
    SaverWindowLogic created(fresh, other, other, other, other);
    created.onCreate();
    EXPECT_EQ(fresh.startCursorPos.x, 12);
    EXPECT_EQ(fresh.startCursorPos.y, 34);
    EXPECT_EQ(fresh.startTick, 5555u);
    EXPECT_EQ(fresh.timerId, 7u);
    EXPECT_EQ(other.log, std::vector<std::string>{"startTimer 1000"});
}

TEST_F(SaverWindowLogicTest, KeyWithinTheDelayEndsWithoutPasswordInOrder) {
    host.ticks += 4000;
    logic.onKeyOrButtonDown();
    EXPECT_EQ(host.log, std::vector<std::string>{"postClose"});
    EXPECT_FALSE(ended());
    deliverCloses();
    std::vector<std::string> expected = {"postClose"};
    expected.insert(expected.end(), kCloseSequence.begin(), kCloseSequence.end());
    EXPECT_EQ(host.log, expected);
    EXPECT_TRUE(ended());
    EXPECT_EQ(settings.timerId, 0u);
}

TEST_F(SaverWindowLogicTest, TheMusicStopsBeforeTheScreenIsRestored) {
    settings.playMusic = 1;
    logic.onKeyOrButtonDown();
    deliverCloses();
    std::vector<std::string> expected = {"postClose", "stopAndRewind"};
    expected.insert(expected.end(), kCloseSequence.begin(), kCloseSequence.end() - 1);
    expected.insert(expected.end(), {"stopAndRewind", "endProcess 0"});
    EXPECT_EQ(host.log, expected);
}

TEST_F(SaverWindowLogicTest, DestroyStopsTheMusicWhenItPlays) {
    settings.playMusic = 1;
    logic.onDestroy();
    EXPECT_EQ(host.log, (std::vector<std::string>{"killTimer 7", "stopAndRewind", "endProcess 0"}));
}

TEST_F(SaverWindowLogicTest, AfterTheDelayThePasswordIsAskedFirst) {
    host.ticks += 6000;
    logic.onKeyOrButtonDown();
    deliverCloses();
    ASSERT_GE(host.log.size(), 6u);
    const std::vector<std::string> check(host.log.begin(), host.log.begin() + 6);
    EXPECT_EQ(check, (std::vector<std::string>{"postClose", "sendSetCursor", "arrow",
                                               "verifyPassword", "sendSetCursor", "noCursor"}));
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, RefusedPasswordGoesOnWithTheNewCursorAsReference) {
    host.ticks += 6000;
    host.passwordAccepted = false;
    for (int i = 0; i < 3; ++i) moveTo(400 + 60 * (i + 1), 300);
    EXPECT_EQ(logic.mouseMoveCount(), 3);
    host.cursor = {900, 700};
    logic.onMouseMove();
    deliverCloses();
    EXPECT_FALSE(ended());
    EXPECT_EQ(settings.startCursorPos.x, 900);
    EXPECT_EQ(settings.closeRequested, 1);
    EXPECT_EQ(settings.passwordCheckActive, 0);
    // The count stays above 2: the next far move asks again at once.
    host.log.clear();
    moveTo(900, 760);
    EXPECT_EQ(host.log[0], "postClose");
    EXPECT_EQ(host.log[3], "verifyPassword");
    // Accepted this time.
    host.passwordAccepted = true;
    logic.onKeyOrButtonDown();
    deliverCloses();
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, ThreeFarMovesCountTheFourthEnds) {
    moveTo(460, 300);
    moveTo(400, 360);
    moveTo(300, 300);
    EXPECT_FALSE(ended());
    EXPECT_EQ(logic.mouseMoveCount(), 3);
    moveTo(400, 200);
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, SmallMovesNeverCount) {
    // 50 pixels in x and in y is still small; so is any path within that box.
    for (int i = 0; i < 200; ++i) moveTo(400 + (i % 2 == 0 ? 50 : -50), 300 + (i % 3) * 25 - 25);
    moveTo(450, 350);
    moveTo(350, 250);
    EXPECT_FALSE(ended());
    EXPECT_EQ(logic.mouseMoveCount(), 0);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(SaverWindowLogicTest, ExtremeCursorPositionsDoNotOverflow) {
    settings.startCursorPos = {INT32_MIN, INT32_MAX};
    moveTo(INT32_MAX, INT32_MIN);
    EXPECT_EQ(logic.mouseMoveCount(), 1);
}

TEST_F(SaverWindowLogicTest, ClosesNotAskedForAreIgnored) {
    logic.onClose();
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(logic.onSysCommand(SaverWindowLogic::kSysCommandClose));
    EXPECT_TRUE(logic.onSysCommand(SaverWindowLogic::kSysCommandScreenSave));
    // Only those exact values: the low four bits are not masked.
    EXPECT_FALSE(logic.onSysCommand(SaverWindowLogic::kSysCommandClose + 1));
    EXPECT_FALSE(logic.onSysCommand(0xF100));
    EXPECT_FALSE(ended());
}

TEST_F(SaverWindowLogicTest, LossOfActivationEndsGainDoesNot) {
    logic.onActivate(true);
    EXPECT_TRUE(host.log.empty());
    logic.onActivate(false);
    deliverCloses();
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, FocusLossStopsTheMusicOnlyWhenItPlays) {
    logic.onKillFocus();
    EXPECT_TRUE(host.log.empty());
    settings.playMusic = 1;
    logic.onKillFocus();
    EXPECT_EQ(host.log, std::vector<std::string>{"stopAndRewind"});
}

TEST_F(SaverWindowLogicTest, InputDuringThePasswordCheckIsIgnored) {
    settings.passwordCheckActive = 1;
    logic.onKeyOrButtonDown();
    logic.onActivate(false);
    host.cursor = {0, 0};
    for (int i = 0; i < 5; ++i) logic.onMouseMove();
    settings.closeRequested = 1;
    logic.onClose();
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(logic.mouseMoveCount(), 0);
    // The media notice is still acted on.
    logic.onMediaNotify(42);
    EXPECT_EQ(host.log, std::vector<std::string>{"entryEnded 42"});
}

TEST_F(SaverWindowLogicTest, TerminationEndsAtOnceWithoutPasswordAndOnlyOnce) {
    host.ticks += 60000;
    logic.onTerminate();
    EXPECT_EQ(host.log, kCloseSequence);
    host.log.clear();
    logic.onTerminate();
    settings.closeRequested = 1;
    logic.onClose();
    EXPECT_TRUE(host.log.empty());
}

TEST_F(SaverWindowLogicTest, TickCountWrapIsAnUnsignedDifference) {
    SaverSettings fresh;
    fresh.passwordDelay = 5;
    Recorder other;
    other.ticks = 0xFFFFF000u;
    SaverWindowLogic wrapped(fresh, other, other, other, other);
    other.sink = &wrapped;
    wrapped.onCreate();
    other.ticks = 0x00000100u;  // 0x1100 ms later, across the wrap
    wrapped.onKeyOrButtonDown();
    wrapped.onClose();
    EXPECT_TRUE(wrapped.ended());
    for (const std::string& call : other.log) EXPECT_NE(call, "verifyPassword");
}

}  // namespace
}  // namespace zenlith
