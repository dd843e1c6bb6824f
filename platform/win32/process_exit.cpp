/*
 * Ends the process after running the step last registered, which is taken out first so it cannot
 * run twice.
 */
#include "platform/process_exit.h"

#include <atomic>

#include <windows.h>

namespace zenlith::os {
namespace {

std::atomic<void (*)()> lastStep{nullptr};

}  // namespace

void setLastStepBeforeExit(void (*step)()) {
    lastStep = step;
}

void exitProcess(int code) {
    if (void (*step)() = lastStep.exchange(nullptr)) step();
    ExitProcess(static_cast<UINT>(code));
}

}  // namespace zenlith::os
