// The saver window's procedure: what ends the saver, what never does, the
// password delay and the order of the close sequence.
#include "shell/saver_window_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zenlith {
namespace {

// A window that records every call of the window procedure, in one log; it
// measures the pointer's motion from its origin as a window system does.
struct Recorder final : SaverWindowHost, Clock, PasswordService, MusicControl {
    std::vector<std::string> log;
    std::int64_t pointerX = 0;
    std::int64_t pointerY = 0;
    std::int64_t originX = 0;
    std::int64_t originY = 0;
    std::uint32_t ticks = 0;
    bool passwordAccepted = true;
    // Runs while the password is asked, as the dialog's message loop would.
    std::function<void()> whileAsking;
    int pendingCloses = 0;
    WindowEventSink* sink = nullptr;

    void* windowHandle() override { return this; }
    void requestClose() override {
        ++pendingCloses;
        log.push_back("requestClose");
    }
    void showPointer(bool shown) override { log.push_back(shown ? "pointer shown" : "pointer hidden"); }
    void markPointerOrigin() override {
        originX = pointerX;
        originY = pointerY;
        log.push_back("markPointerOrigin");
    }
    void closeWindow() override {
        log.push_back("closeWindow");
        sink->onClosed();
    }
    std::vector<WindowArea> monitors() const override { return {}; }

    std::uint32_t tickCount() override { return ticks; }
    std::int64_t calendarTime() override { return 0; }

    bool verifyPassword(void* owner) override {
        log.push_back(owner == this ? "verifyPassword" : "verifyPassword without owner");
        if (whileAsking) whileAsking();
        return passwordAccepted;
    }
    void changePassword(void*) override { log.push_back("changePassword"); }

    void stopAndRewind() override { log.push_back("stopAndRewind"); }
    void entryEnded(std::uintptr_t token) override {
        log.push_back("entryEnded " + std::to_string(token));
    }
};

class SaverWindowLogicTest : public ::testing::Test {
  protected:
    SaverWindowLogicTest() : logic(settings, host, host, host, host) {
        host.sink = &logic;
        settings.passwordDelay = 5;
        host.ticks = 100000;
        logic.onOpened();
    }

    // Hands the requested closes to the window, as its queue would.
    void deliverCloses() {
        while (host.pendingCloses > 0) {
            --host.pendingCloses;
            logic.onCloseRequested();
        }
    }
    void moveTo(std::int64_t x, std::int64_t y) {
        host.pointerX = x;
        host.pointerY = y;
        logic.onPointerMoved(x - host.originX, y - host.originY);
        deliverCloses();
    }
    bool ended() const { return logic.ended(); }

    SaverSettings settings;
    Recorder host;
    // Declared last: it is constructed with references to settings and host, so both must exist
    // before it and outlive it.
    SaverWindowLogic logic;
};

TEST_F(SaverWindowLogicTest, KeyOrButtonWithinTheDelayEndsWithoutPassword) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "key" : "button");
        SaverSettings fresh;
        Recorder other;
        SaverWindowLogic window(fresh, other, other, other, other);
        other.sink = &window;
        other.ticks = 100000;
        window.onOpened();
        other.ticks += 4000;
        if (key) {
            window.onKey();
        } else {
            window.onButton();
        }
        EXPECT_EQ(other.log, std::vector<std::string>{"requestClose"});
        EXPECT_FALSE(window.ended());
        window.onCloseRequested();
        EXPECT_EQ(other.log, (std::vector<std::string>{"requestClose", "closeWindow"}));
        EXPECT_TRUE(window.ended());
    }
}

TEST_F(SaverWindowLogicTest, TheMusicStopsBeforeTheWindowClosesAndWithIt) {
    settings.playMusic = 1;
    logic.onKey();
    deliverCloses();
    EXPECT_EQ(host.log, (std::vector<std::string>{"requestClose", "stopAndRewind", "closeWindow",
                                                  "stopAndRewind"}));
}

TEST_F(SaverWindowLogicTest, AfterTheDelayThePasswordIsAskedFirst) {
    host.ticks += 6000;
    logic.onKey();
    deliverCloses();
    EXPECT_EQ(host.log, (std::vector<std::string>{"requestClose", "pointer shown",
                                                  "verifyPassword", "pointer hidden",
                                                  "markPointerOrigin", "closeWindow"}));
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, RefusedPasswordGoesOnWithThePointerAsNewOrigin) {
    host.ticks += 6000;
    host.passwordAccepted = false;
    for (int i = 0; i < 3; ++i) moveTo(60 * (i + 1), 0);
    EXPECT_EQ(logic.mouseMoveCount(), 3);
    moveTo(500, 400);
    EXPECT_FALSE(ended());
    EXPECT_EQ(host.originX, 500);
    EXPECT_TRUE(logic.closeRequested());
    EXPECT_FALSE(logic.passwordCheckActive());
    // The count stays above 2: the next far move from the new origin asks again.
    host.log.clear();
    moveTo(500, 440);
    EXPECT_TRUE(host.log.empty());
    moveTo(500, 460);
    ASSERT_GE(host.log.size(), 3u);
    EXPECT_EQ(host.log[0], "requestClose");
    EXPECT_EQ(host.log[2], "verifyPassword");
    // Accepted this time.
    host.passwordAccepted = true;
    logic.onKey();
    deliverCloses();
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, ThreeFarMovesCountTheFourthEnds) {
    moveTo(60, 0);
    moveTo(0, 60);
    moveTo(-100, 0);
    EXPECT_FALSE(ended());
    EXPECT_EQ(logic.mouseMoveCount(), 3);
    moveTo(0, -100);
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, AMoveIsFarBeyondFiftyPixelsInEitherDirection) {
    const struct {
        std::int64_t dx, dy;
        bool far;
    } cases[] = {
        {51, 0, true},     {-51, 0, true},     {0, 51, true},     {0, -51, true},
        {50, 50, false},   {-50, -50, false},  {50, -50, false},  {0, 0, false},
        {INT64_MAX, 0, true}, {0, INT64_MIN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        SaverSettings fresh;
        Recorder other;
        SaverWindowLogic window(fresh, other, other, other, other);
        window.onOpened();
        window.onPointerMoved(c.dx, c.dy);
        EXPECT_EQ(window.mouseMoveCount(), c.far ? 1 : 0);
        EXPECT_TRUE(other.log.empty());
    }
}

TEST_F(SaverWindowLogicTest, ClosesNotAskedForAreIgnored) {
    logic.onCloseRequested();
    logic.onCloseRequested();
    EXPECT_TRUE(host.log.empty());
    EXPECT_FALSE(ended());
}

TEST_F(SaverWindowLogicTest, DeactivationEnds) {
    logic.onDeactivated();
    deliverCloses();
    EXPECT_TRUE(ended());
}

TEST_F(SaverWindowLogicTest, FocusLossStopsTheMusicOnlyWhenItPlaysAndDoesNotEnd) {
    logic.onFocusLost();
    EXPECT_TRUE(host.log.empty());
    settings.playMusic = 1;
    logic.onFocusLost();
    EXPECT_EQ(host.log, std::vector<std::string>{"stopAndRewind"});
    EXPECT_FALSE(ended());
}

TEST_F(SaverWindowLogicTest, WhileThePasswordIsAskedOnlyEntryEndsAreActedOn) {
    host.ticks += 6000;
    host.passwordAccepted = false;
    host.whileAsking = [this] {
        logic.onKey();
        logic.onButton();
        logic.onDeactivated();
        for (int i = 0; i < 5; ++i) logic.onPointerMoved(1000, 1000);
        logic.onCloseRequested();
        logic.onEntryEnded(42);
    };
    logic.onKey();
    deliverCloses();
    EXPECT_EQ(host.log, (std::vector<std::string>{"requestClose", "pointer shown",
                                                  "verifyPassword", "entryEnded 42",
                                                  "pointer hidden", "markPointerOrigin"}));
    EXPECT_EQ(logic.mouseMoveCount(), 0);
    EXPECT_FALSE(ended());
}

TEST_F(SaverWindowLogicTest, TerminationEndsAtOnceWithoutPasswordAndOnlyOnce) {
    host.ticks += 60000;
    logic.onTerminate();
    EXPECT_EQ(host.log, std::vector<std::string>{"closeWindow"});
    EXPECT_TRUE(ended());
    host.log.clear();
    logic.onTerminate();
    logic.onKey();
    deliverCloses();
    EXPECT_EQ(host.log, std::vector<std::string>{"requestClose"});
}

TEST_F(SaverWindowLogicTest, TickCountWrapIsAnUnsignedDifference) {
    SaverSettings fresh;
    fresh.passwordDelay = 5;
    Recorder other;
    other.ticks = 0xFFFFF000u;
    SaverWindowLogic wrapped(fresh, other, other, other, other);
    other.sink = &wrapped;
    wrapped.onOpened();
    other.ticks = 0x00000100u;  // 0x1100 ms later, across the wrap
    wrapped.onKey();
    wrapped.onCloseRequested();
    EXPECT_TRUE(wrapped.ended());
    EXPECT_EQ(other.log, (std::vector<std::string>{"requestClose", "closeWindow"}));
}

}  // namespace
}  // namespace zenlith
