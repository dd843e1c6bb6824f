#include "platform/save_temporary.h"

namespace zenlith::os {
namespace {

constexpr std::string_view kMarker = ".zenlith-";
constexpr std::string_view kSuffix = ".tmp";

// A decimal number of 1 to 19 digits, the whole text.
bool parseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

std::string saveTemporaryName(std::string_view name, std::uint64_t process, std::uint64_t serial) {
    std::string out = ".";
    out.append(name).append(kMarker);
    out += std::to_string(process);
    out += '-';
    out += std::to_string(serial);
    out.append(kSuffix);
    return out;
}

bool isSaveTemporaryOf(std::string_view candidate, std::string_view name, std::uint64_t& process) {
    const std::size_t head = 1 + name.size() + kMarker.size();
    if (candidate.size() <= head + kSuffix.size() || candidate[0] != '.' ||
        candidate.substr(1, name.size()) != name ||
        candidate.substr(1 + name.size(), kMarker.size()) != kMarker ||
        !candidate.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view numbers =
        candidate.substr(head, candidate.size() - head - kSuffix.size());
    const std::size_t dash = numbers.find('-');
    std::uint64_t serial = 0;
    return dash != std::string_view::npos && parseNumber(numbers.substr(0, dash), process) &&
           parseNumber(numbers.substr(dash + 1), serial);
}

}  // namespace zenlith::os
