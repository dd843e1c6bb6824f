#include "shell/unwrapped_path.h"

#include "platform/os_file.h"

namespace zenlith {
namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string unwrappedPath(std::string_view path) {
    const std::string given(path);
    if (given.empty() || os::fileKind(given.c_str()) != os::FileKind::Missing) return given;
    std::string joined;
    for (std::size_t i = 0; i < path.size();) {
        if (!isWhite(path[i])) {
            joined += path[i++];
            continue;
        }
        std::size_t end = i;
        bool broken = false;
        for (; end < path.size() && isWhite(path[end]); ++end) {
            broken = broken || path[end] == '\t' || path[end] == '\n' || path[end] == '\r';
        }
        // A run of spaces alone is the name's own.
        if (broken) {
            joined += ' ';
        } else {
            joined.append(path.substr(i, end - i));
        }
        i = end;
    }
    if (joined != given && os::fileKind(joined.c_str()) != os::FileKind::Missing) return joined;
    return given;
}

}  // namespace zenlith
