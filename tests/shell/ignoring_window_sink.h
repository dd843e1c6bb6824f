#pragma once

#include "platform/window_event_sink.h"

namespace zenlith::testing {

// A window's events, every one let pass: for programs that open a saver
// window only to look at it or to time it, where no input may end it.
struct IgnoringWindowSink final : WindowEventSink {
    void onOpened() override {}
    void onKey() override {}
    void onButton() override {}
    void onPointerMoved(std::int64_t, std::int64_t) override {}
    void onDeactivated() override {}
    void onFocusLost() override {}
    void onCloseRequested() override {}
    void onTerminate() override {}
    void onClosed() override {}
    void onEntryEnded(std::uintptr_t) override {}
};

}  // namespace zenlith::testing
