#pragma once

#include <string>
#include <string_view>

namespace zenlith {

// A path as a host that wraps long lines may hand it over: XScreenSaver's
// settings panel breaks a long command line inside a quoted path, and the
// space where it broke comes back as a run of tabs and spaces. The path as
// given when something is there; otherwise the path with each run of white
// space that holds a tab or a line break read as one space, when something
// is there; otherwise the path as given.
std::string unwrappedPath(std::string_view path);

}  // namespace zenlith
