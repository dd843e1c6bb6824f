#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A save that dies part way, as a crash or a kill would end it: for the
// tests of what such a save leaves and what the next one does about it.
namespace zenlith::testing {

// Runs save in a child process under umask mask that is killed (SIGKILL) as
// soon as it writes past the first bytes bytes of any file. True when the
// child died so.
bool killedWhileSaving(std::size_t bytes, mode_t mask, const std::function<void()>& save);

// The id of a process that has ended.
pid_t endedProcess();

// The names in folder that begin with prefix, in order.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace zenlith::testing
