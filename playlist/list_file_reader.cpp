#include "playlist/list_file_reader.h"

#include <cstring>

#include "platform/code_page.h"

namespace zenlith {

namespace {

bool endsWithM3u8(const std::string& path) {
    constexpr std::string_view kExtension = ".m3u8";
    if (path.size() < kExtension.size()) return false;
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        char c = path[path.size() - kExtension.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

}  // namespace

bool ListFileReader::open(const std::string& path) {
    close();
    encoding_ = TextEncoding::Utf8;
    byteOrderMark_ = false;
    containsNul_ = false;
    firstLineEnd_ = LineEnd::None;
    cut_ = false;
    handle_ = os::openForReading(path.c_str());
    if (handle_ == os::kInvalidOsFile) return false;
    if (!scan(path)) {
        close();
        return false;
    }
    ended_ = false;
    position_ = 0;
    fill_ = 0;
    return true;
}

// The file once: its byte order mark, whether it is UTF-8, whether it holds
// a NUL; then back to the first line. A list fills 1023 entries long before
// kScanLimit: a bigger file is judged by its start, and not read whole twice.
bool ListFileReader::scan(const std::string& path) {
    constexpr std::size_t kScanLimit = std::size_t{16} << 20;
    Utf8Validator validator;
    bool first = true;
    bool whole = false;
    for (std::size_t scanned = 0; scanned < kScanLimit;) {
        const std::int64_t got = os::read(handle_, buffer_.data(), buffer_.size());
        if (got < 0) return false;
        if (got == 0) {
            whole = true;
            break;
        }
        std::string_view bytes(buffer_.data(), static_cast<std::size_t>(got));
        scanned += bytes.size();
        if (first && bytes.starts_with(kUtf8ByteOrderMark)) byteOrderMark_ = true;
        first = false;
        if (!containsNul_ && bytes.find('\0') != std::string_view::npos) containsNul_ = true;
        validator.feed(bytes);
    }
    // A start cut off inside a character is no fault of the text.
    const bool valid = whole ? validator.valid() : !validator.failed();
    const bool utf8 = byteOrderMark_ || endsWithM3u8(path) || valid;
    encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi;
    return os::seek(handle_, byteOrderMark_ ? static_cast<std::int64_t>(kUtf8ByteOrderMark.size())
                                            : 0);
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
    line_.clear();
    cut_ = false;
    bool gotAny = false;
    LineEnd end = LineEnd::None;
    for (;;) {
        // The run up to the next line end, taken from the buffer at once.
        if (position_ == fill_ && !refill()) break;
        gotAny = true;
        const char* from = buffer_.data() + position_;
        const std::size_t available = fill_ - position_;
        std::size_t run = 0;
        while (run < available && from[run] != '\n' && from[run] != '\r') ++run;
        const std::size_t room = kMaxLineLength - line_.size();
        if (run > room) cut_ = true;
        line_.append(from, run < room ? run : room);
        position_ += run;
        if (run == available) continue;
        if (nextByte() == '\n') {
            end = LineEnd::Lf;
        } else if (peekByte() == '\n') {
            nextByte();
            end = LineEnd::CrLf;
        } else {
            end = LineEnd::Cr;
        }
        break;
    }
    if (!gotAny) return false;
    if (firstLineEnd_ == LineEnd::None) firstLineEnd_ = end;
    const std::size_t nul = line_.find('\0');
    if (nul != std::string::npos) line_.resize(nul);
    if (encoding_ == TextEncoding::Ansi) {
        os::ansiToUtf8(line_, decoded_);
        line = decoded_;
    } else {
        line = line_;
    }
    return true;
}

}  // namespace zenlith
