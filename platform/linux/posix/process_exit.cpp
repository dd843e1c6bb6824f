#include "platform/process_exit.h"

#include <atomic>
#include <cstdlib>

namespace zenlith::os {
namespace {

std::atomic<void (*)()> lastStep{nullptr};

}  // namespace

void setLastStepBeforeExit(void (*step)()) {
    lastStep = step;
}

void exitProcess(int code) {
    if (void (*step)() = lastStep.exchange(nullptr)) step();
    std::_Exit(code);
}

}  // namespace zenlith::os
