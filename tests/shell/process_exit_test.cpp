// Ending the process at once still gives back what the system keeps changed.
#include "platform/process_exit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zenlith {
namespace {

void sayRestored() {
    std::fputs("display mode restored\n", stderr);
}

TEST(ProcessExitDeathTest, RunsTheLastStepThenEndsWithTheCode) {
    EXPECT_EXIT(
        {
            os::setLastStepBeforeExit(sayRestored);
            os::exitProcess(3);
        },
        ::testing::ExitedWithCode(3), "display mode restored");
}

TEST(ProcessExitDeathTest, AClearedStepDoesNotRun) {
    EXPECT_EXIT(
        {
            os::setLastStepBeforeExit(sayRestored);
            os::setLastStepBeforeExit(nullptr);
            std::fputs("ending\n", stderr);
            os::exitProcess(4);
        },
        ::testing::ExitedWithCode(4), "^ending\n$");
}

}  // namespace
}  // namespace zenlith
