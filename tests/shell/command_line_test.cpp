// The screen saver's command line as the system passes it.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace zenlith {
namespace {

struct LineCase {
    const char* line;
    RunMode mode;
    std::intptr_t parent;
    bool foreground;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, GivesModeAndWindow) {
    const LineCase& c = GetParam();
    const CommandLine parsed = CommandLine::parse(c.line);
    EXPECT_EQ(parsed.mode, c.mode) << c.line;
    EXPECT_EQ(parsed.parentWindow, c.parent) << c.line;
    EXPECT_EQ(parsed.ownerIsForegroundWindow, c.foreground) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTest,
    ::testing::Values(
        // No switch at all: the settings, with no owner.
        LineCase{"zenlith2.scr", RunMode::Configure, 0, false},
        LineCase{"zenlith2.scr   ", RunMode::Configure, 0, false},
        LineCase{"", RunMode::Configure, 0, false},
        // /c alone belongs to the foreground window; with a handle to it.
        LineCase{"zenlith2.scr /c", RunMode::Configure, 0, true},
        LineCase{"zenlith2.scr /c:1234", RunMode::Configure, 1234, false},
        LineCase{"zenlith2.scr /c 1234", RunMode::Configure, 1234, false},
        LineCase{"zenlith2.scr -C::  77", RunMode::Configure, 77, false},
        // Previews end at once, whatever handle.
        LineCase{"zenlith2.scr /p 1234", RunMode::Preview, 1234, false},
        LineCase{"zenlith2.scr /l 1234", RunMode::Preview, 1234, false},
        LineCase{"zenlith2.scr -P:99x", RunMode::Preview, 99, false},
        LineCase{"zenlith2.scr /p", RunMode::Preview, 0, false},
        // The saver, with either prefix, or none.
        LineCase{"zenlith2.scr /s", RunMode::Saver, 0, false},
        LineCase{"zenlith2.scr -S", RunMode::Saver, 0, false},
        LineCase{"zenlith2.scr S", RunMode::Saver, 0, false},
        LineCase{"zenlith2.scr /s 1234", RunMode::Saver, 0, false},
        // A quoted path with blanks is one word.
        LineCase{"\"C:\\Program Files\\Zen Saver\\zenlith2.scr\" /s", RunMode::Saver, 0, false},
        LineCase{"\"C:\\Program Files\\zenlith2.scr\"", RunMode::Configure, 0, false},
        LineCase{"\"C:\\unclosed quote /s", RunMode::Configure, 0, false},
        // The password change, with its parent.
        LineCase{"zenlith2.scr /a 1234", RunMode::ChangePassword, 1234, false},
        LineCase{"zenlith2.scr -a:-5", RunMode::ChangePassword, -5, false},
        // Anything else: read the settings and end.
        LineCase{"zenlith2.scr /x", RunMode::None, 0, false},
        LineCase{"zenlith2.scr /", RunMode::None, 0, false},
        LineCase{"zenlith2.scr --", RunMode::None, 0, false}));

TEST(CommandLineNumbers, HugeHandlesWrapInsteadOfOverflowing) {
    const CommandLine parsed = CommandLine::parseSwitch("/p 99999999999999999999999999");
    EXPECT_EQ(parsed.mode, RunMode::Preview);
}

}  // namespace
}  // namespace zenlith
