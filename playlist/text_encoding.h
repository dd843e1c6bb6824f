#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zenlith {

// The two encodings a list file is read in: UTF-8, the program's own, or the
// system's 8-bit code page ("ANSI"), which older players write.
enum class TextEncoding { Utf8, Ansi };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Tells whether bytes fed to it piece by piece form valid UTF-8: no stray or
// missing continuation bytes, no over-long forms, no surrogates, nothing
// above U+10FFFF.
class Utf8Validator {
  public:
    void feed(std::string_view bytes);
    // Valid so far, and no character left unfinished.
    bool valid() const { return valid_ && pending_ == 0; }
    bool failed() const { return !valid_; }

  private:
    bool valid_ = true;
    int pending_ = 0;           // continuation bytes still to come
    std::uint32_t minimum_ = 0; // the smallest value the character may have
    std::uint32_t value_ = 0;
};

bool isValidUtf8(std::string_view text);

// UTF-8 text in the given encoding; false when the system code page has no
// byte for one of its characters.
bool encodeText(std::string_view utf8, TextEncoding encoding, std::string& out);

}  // namespace zenlith
