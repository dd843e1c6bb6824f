#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names of the temporary files that a save (os::replaceFile) writes
// beside the file it replaces: ".<name>.zenlith-<process>-<serial>.tmp".
// The fixed form lets a later save know the leftovers of a save that a crash
// cut short, and no other file, as its own.
namespace zenlith::os {

std::string saveTemporaryName(std::string_view name, std::uint64_t process, std::uint64_t serial);

// Whether candidate is a temporary of a save of name (a file name, no
// folder), and the process that made it.
bool isSaveTemporaryOf(std::string_view candidate, std::string_view name, std::uint64_t& process);

}  // namespace zenlith::os
