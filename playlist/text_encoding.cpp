/*
 * Checks UTF-8 with a small state machine and converts text for a list file. The state lives in
 * the validator between feed calls, so a character may be split across two pieces.
 */
#include "playlist/text_encoding.h"

#include "platform/code_page.h"

namespace zenlith {

void Utf8Validator::feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (!valid_) return;
        const auto byte = static_cast<unsigned char>(c);
        if (pending_ > 0) {
            if ((byte & 0xC0) != 0x80) {
                valid_ = false;
                return;
            }
            value_ = value_ << 6 | (byte & 0x3Fu);
            // The value is judged once its last continuation byte is in: C0 80 decodes to 0, below
            // the minimum of 0x80, and fails as over-long.
            if (--pending_ == 0 &&
                (value_ < minimum_ || value_ > 0x10FFFF || (value_ >= 0xD800 && value_ < 0xE000))) {
                valid_ = false;
            }
            continue;
        }
        if (byte < 0x80) continue;
        if ((byte & 0xE0) == 0xC0) {
            pending_ = 1;
            minimum_ = 0x80;
            value_ = byte & 0x1Fu;
        } else if ((byte & 0xF0) == 0xE0) {
            pending_ = 2;
            minimum_ = 0x800;
            value_ = byte & 0x0Fu;
        } else if ((byte & 0xF8) == 0xF0) {
            pending_ = 3;
            minimum_ = 0x10000;
            value_ = byte & 0x07u;
        } else {
            // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a character.
            valid_ = false;
        }
    }
}

bool isValidUtf8(std::string_view text) {
    Utf8Validator validator;
    validator.feed(text);
    return validator.valid();
}

bool encodeText(std::string_view utf8, TextEncoding encoding, std::string& out) {
    if (encoding == TextEncoding::Ansi) return os::utf8ToAnsi(utf8, out);
    out.assign(utf8);
    return true;
}

}  // namespace zenlith
