#include "playlist/list_file_reader.h"

#include <cstring>

namespace zenlith {

bool ListFileReader::open(const char* path) {
    close();
    handle_ = os::openForReading(path);
    ended_ = handle_ == os::kInvalidOsFile;
    position_ = 0;
    fill_ = 0;
    return handle_ != os::kInvalidOsFile;
}

void ListFileReader::close() {
    if (handle_ != os::kInvalidOsFile) os::close(handle_);
    handle_ = os::kInvalidOsFile;
    ended_ = true;
}

bool ListFileReader::refill() {
    if (ended_) return false;
    const std::int64_t got = os::read(handle_, buffer_.data(), buffer_.size());
    if (got <= 0) {  // end of file, or an error: both end the reading
        ended_ = true;
        return false;
    }
    position_ = 0;
    fill_ = static_cast<std::size_t>(got);
    return true;
}

int ListFileReader::peekByte() {
    if (position_ == fill_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

int ListFileReader::nextByte() {
    const int c = peekByte();
    if (c >= 0) ++position_;
    return c;
}

bool ListFileReader::readLine(std::string_view& line) {
    std::size_t stored = 0;
    bool gotAny = false;
    // The line end counts towards the 255 characters, as in a 256-byte fgets.
    for (std::size_t taken = 0; taken < kMaxLineLength; ++taken) {
        int c = nextByte();
        if (c < 0) break;
        gotAny = true;
        if (c == '\r' && peekByte() == '\n') c = nextByte();
        if (c == '\n') break;
        line_[stored++] = static_cast<char>(c);
    }
    if (!gotAny) return false;
    const void* nul = std::memchr(line_.data(), '\0', stored);
    if (nul != nullptr)
        stored = static_cast<std::size_t>(static_cast<const char*>(nul) - line_.data());
    line = std::string_view(line_.data(), stored);
    return true;
}

}  // namespace zenlith
