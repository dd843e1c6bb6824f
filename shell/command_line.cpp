/*
 * Turns the process command line into a run mode and a window handle. parse() steps over the
 * program path and hands the rest to parseSwitch(), which reads one switch letter in either case
 * and, for some letters, a number after blanks or colons. Whatever follows is ignored.
 */
#include "shell/command_line.h"

namespace zenlith {
namespace {

void skipBlanks(const char*& p) {
    while (*p == ' ') ++p;
}

void skipBlanksAndColons(const char*& p) {
    while (*p == ' ' || *p == ':') ++p;
}

// atoi's reading: leading blanks, an optional sign, digits up to the first
// other character; 0 without digits. Wraps instead of overflowing.
std::intptr_t readNumber(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // Steps past either sign, but only '-' sets negative.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::uintptr_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<std::uintptr_t>(*p++ - '0');
    // Negating in unsigned arithmetic wraps, so "-1" gives -1 without signed overflow.
    return static_cast<std::intptr_t>(negative ? 0 - value : value);
}

}  // namespace

CommandLine CommandLine::parse(const char* line) {
    const char* p = line != nullptr ? line : "";
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
    } else {
        while (*p != '\0' && *p != ' ') ++p;
    }
    // Steps past the closing quote or the blank, but never past the end of the text.
    if (*p != '\0') ++p;
    return parseSwitch(p);
}

CommandLine CommandLine::parseSwitch(const char* text) {
    const char* p = text != nullptr ? text : "";
    skipBlanks(p);
    CommandLine result;
    // No switch at all means the struct's defaults: Configure, with no owner window.
    if (*p == '\0') return result;
    if (*p == '/' || *p == '-') ++p;
    const char letter = *p;
    // A lone "/" stays on the NUL here and falls to the default case, RunMode::None.
    if (letter != '\0') ++p;
    switch (letter) {
        case 'p':
        case 'P':
        case 'l':
        case 'L':
            skipBlanksAndColons(p);
            result.mode = RunMode::Preview;
            result.parentWindow = readNumber(p);
            break;
        case 's':
        case 'S':
            result.mode = RunMode::Saver;
            break;
        case 'c':
        case 'C':
            skipBlanksAndColons(p);
            result.mode = RunMode::Configure;
            if (*p == '\0') {
                result.ownerIsForegroundWindow = true;
            } else {
                result.parentWindow = readNumber(p);
            }
            break;
        case 'a':
        case 'A':
            skipBlanksAndColons(p);
            result.mode = RunMode::ChangePassword;
            result.parentWindow = readNumber(p);
            break;
        default:
            result.mode = RunMode::None;
            break;
    }
    return result;
}

}  // namespace zenlith
