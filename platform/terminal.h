#pragma once

namespace zenlith::os {

// True when standard input is an interactive terminal, so a command-line
// tool may ask its user a question there.
bool standardInputIsTerminal();

}  // namespace zenlith::os
