#include "mpegaudio/track_tags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mpegaudio/audio_region.h"
#include "mpegaudio/file_byte_source.h"

namespace zenlith {

namespace {

// A text frame longer than this is no title: it is skipped unread.
constexpr std::uint32_t kMaxTextBytes = 1u << 16;
constexpr std::int64_t kId3v2HeaderLength = 10;
constexpr std::int64_t kApeFooterLength = 32;

std::uint32_t bigEndian(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::uint32_t syncsafe(const std::uint8_t* p) {
    return (std::uint32_t{p[0] & 0x7Fu} << 21) | (std::uint32_t{p[1] & 0x7Fu} << 14) |
           (std::uint32_t{p[2] & 0x7Fu} << 7) | (p[3] & 0x7Fu);
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 bytes up to the first NUL, with what is not UTF-8 in them taken
// as ISO-8859-1 (tags that say UTF-8 and are not).
std::string fromUtf8(const std::uint8_t* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n && p[i] != 0;) {
        const std::uint8_t b = p[i];
        const int length = b < 0x80         ? 1
                           : (b >> 5) == 6  ? 2
                           : (b >> 4) == 14 ? 3
                           : (b >> 3) == 30 ? 4
                                            : 0;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; valid && k < length; ++k) valid = (p[i + k] & 0xC0) == 0x80;
        if (!valid) {
            appendUtf8(out, b);
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p + i), static_cast<std::size_t>(length));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string fromLatin1(const std::uint8_t* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n && p[i] != 0; ++i) appendUtf8(out, p[i]);
    return out;
}

// UTF-16 up to the first NUL; a byte order mark, where there is one, says
// the order, else bigEndian does.
std::string fromUtf16(const std::uint8_t* p, std::size_t n, bool bigEndianOrder) {
    std::size_t i = 0;
    if (n >= 2 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
        bigEndianOrder = p[0] == 0xFE;
        i = 2;
    }
    const auto unit = [&](std::size_t at) {
        return bigEndianOrder ? (std::uint32_t{p[at]} << 8) | p[at + 1]
                              : (std::uint32_t{p[at + 1]} << 8) | p[at];
    };
    std::string out;
    for (; i + 1 < n; i += 2) {
        std::uint32_t c = unit(i);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A lone surrogate is no character.
        appendUtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return out;
}

// The first value of an ID3v2 text frame's body: its encoding byte, then
// the text.
std::string id3v2Text(const std::vector<std::uint8_t>& body) {
    if (body.empty()) return {};
    const std::uint8_t* text = body.data() + 1;
    const std::size_t n = body.size() - 1;
    switch (body[0]) {
        case 0:
            return fromLatin1(text, n);
        case 1:
            return fromUtf16(text, n, false);
        case 2:
            return fromUtf16(text, n, true);
        case 3:
            return fromUtf8(text, n);
        default:
            return {};
    }
}

// Control characters (C0, DEL and C1) as spaces: a name goes to terminals
// and windows, where an escape sequence in a tag would act rather than show.
std::string printable(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0 &&
            static_cast<unsigned char>(s[i + 1]) >= 0x80) {
            out += ' ';
            ++i;
        } else {
            out += c < 0x20 || c == 0x7F ? ' ' : s[i];
        }
    }
    return out;
}

// Takes away the spaces that fixed-width fields and some taggers leave.
std::string trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t from = 0;
    while (from < s.size() && blank(s[from])) ++from;
    std::size_t to = s.size();
    while (to > from && blank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

void take(std::string& field, std::string value) {
    if (field.empty()) field = trimmed(printable(std::move(value)));
}

// Reads the bytes of a tag in order; with unsynchronisation, a zero byte
// after 0xFF is not part of the data (the writer put it in).
class TagBytes {
  public:
    TagBytes(ByteSource& source, std::int64_t from, std::int64_t end, bool unsynchronised)
        : source_(source), position_(from), end_(end), unsynchronised_(unsynchronised) {}

    bool read(std::uint8_t* out, std::size_t n) {
        if (!unsynchronised_) {
            if (position_ + static_cast<std::int64_t>(n) > end_ ||
                source_.readAt(position_, out, n) != static_cast<std::int64_t>(n)) {
                return false;
            }
            position_ += static_cast<std::int64_t>(n);
            return true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!next(out[i])) return false;
        }
        return true;
    }

    bool skip(std::size_t n) {
        if (!unsynchronised_) {
            position_ += static_cast<std::int64_t>(n);
            return position_ <= end_;
        }
        std::uint8_t byte = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!next(byte)) return false;
        }
        return true;
    }

  private:
    bool next(std::uint8_t& out) {
        if (!byte(out)) return false;
        if (afterFF_ && out == 0 && !byte(out)) return false;
        afterFF_ = out == 0xFF;
        return true;
    }
    bool byte(std::uint8_t& out) {
        if (position_ >= end_) return false;
        if (bufferAt_ < 0 || position_ < bufferAt_ || position_ >= bufferAt_ + bufferLength_) {
            const std::int64_t got = source_.readAt(position_, buffer_, sizeof buffer_);
            if (got <= 0) return false;
            bufferAt_ = position_;
            bufferLength_ = got;
        }
        out = buffer_[position_ - bufferAt_];
        ++position_;
        return true;
    }

    ByteSource& source_;
    std::int64_t position_;
    std::int64_t end_;
    bool unsynchronised_;
    bool afterFF_ = false;
    std::uint8_t buffer_[4096];
    std::int64_t bufferAt_ = -1;
    std::int64_t bufferLength_ = 0;
};

std::vector<std::uint8_t> resynchronised(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && bytes[i - 1] == 0xFF && bytes[i] == 0) continue;
        out.push_back(bytes[i]);
    }
    return out;
}

void readId3v2(ByteSource& source, std::int64_t at, TrackTags& tags) {
    std::uint8_t header[kId3v2HeaderLength];
    if (source.readAt(at, header, sizeof header) != kId3v2HeaderLength ||
        std::memcmp(header, "ID3", 3) != 0) {
        return;
    }
    const unsigned version = header[3];
    const std::uint8_t flags = header[5];
    if (version < 2 || version > 4) return;
    // Version 2.2 knew compression of the whole tag, which no one wrote.
    if (version == 2 && (flags & 0x40)) return;
    const std::int64_t size = syncsafe(header + 6);
    const std::int64_t end = std::min(at + kId3v2HeaderLength + size, source.size());
    // Versions 2.2 and 2.3 unsynchronise the whole tag, 2.4 each frame.
    const bool tagUnsynchronised = (flags & 0x80) != 0;
    TagBytes bytes(source, at + kId3v2HeaderLength, end, tagUnsynchronised && version < 4);

    if (version > 2 && (flags & 0x40)) {
        // The extended header: 2.3 gives its size without these four bytes,
        // 2.4 with them.
        std::uint8_t extended[4];
        if (!bytes.read(extended, 4)) return;
        const std::uint32_t length = version == 3 ? bigEndian(extended, 4) : syncsafe(extended);
        if (!bytes.skip(version == 3 ? length : (length >= 4 ? length - 4 : 0))) return;
    }

    const int idLength = version == 2 ? 3 : 4;
    const int headerLength = version == 2 ? 6 : 10;
    const char* titleId = version == 2 ? "TT2" : "TIT2";
    const char* artistId = version == 2 ? "TP1" : "TPE1";
    const char* bandId = version == 2 ? "TP2" : "TPE2";
    std::string band;
    while (tags.title.empty() || tags.artist.empty()) {
        std::uint8_t frame[10];
        if (!bytes.read(frame, static_cast<std::size_t>(headerLength))) break;
        if (frame[0] == 0) break;  // the padding after the last frame
        const std::uint32_t length = version == 2   ? bigEndian(frame + 3, 3)
                                     : version == 3 ? bigEndian(frame + 4, 4)
                                                    : syncsafe(frame + 4);
        const std::uint8_t format = version == 2 ? 0 : frame[9];
        const bool title = std::memcmp(frame, titleId, static_cast<std::size_t>(idLength)) == 0;
        const bool artist = std::memcmp(frame, artistId, static_cast<std::size_t>(idLength)) == 0;
        const bool bandFrame = std::memcmp(frame, bandId, static_cast<std::size_t>(idLength)) == 0;
        // Compressed or encrypted frames are not read.
        const bool unreadable =
            version == 3 ? (format & 0xC0) != 0 : version == 4 && (format & 0x0C) != 0;
        if (!(title || artist || bandFrame) || unreadable || length > kMaxTextBytes) {
            if (!bytes.skip(length)) break;
            continue;
        }
        std::vector<std::uint8_t> body(length);
        if (!bytes.read(body.data(), body.size())) break;
        if (version == 4) {
            if (tagUnsynchronised || (format & 0x02)) body = resynchronised(body);
            // A grouping byte, then a data length, may stand before the data.
            std::size_t skip = ((format & 0x40) ? 1 : 0) + ((format & 0x01) ? 4 : 0);
            body.erase(body.begin(),
                       body.begin() + static_cast<std::ptrdiff_t>(std::min(skip, body.size())));
        } else if (version == 3 && (format & 0x20)) {
            body.erase(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(
                                                        std::min<std::size_t>(1, body.size())));
        }
        std::string text = id3v2Text(body);
        if (title) take(tags.title, std::move(text));
        if (artist) take(tags.artist, std::move(text));
        if (bandFrame) take(band, std::move(text));
    }
    // The band or album artist stands in for an artist the tag does not name.
    take(tags.artist, band);
}

void readApe(ByteSource& source, std::int64_t footerAt, TrackTags& tags) {
    std::uint8_t footer[kApeFooterLength];
    if (source.readAt(footerAt, footer, sizeof footer) != kApeFooterLength ||
        std::memcmp(footer, "APETAGEX", 8) != 0) {
        return;
    }
    const std::int64_t size = littleEndian32(footer + 12);
    const std::uint32_t count = littleEndian32(footer + 16);
    const std::int64_t itemsAt = footerAt + kApeFooterLength - size;
    if (size < kApeFooterLength || itemsAt < 0) return;
    std::int64_t at = itemsAt;
    for (std::uint32_t item = 0; item < count && at + 8 < footerAt; ++item) {
        std::uint8_t head[8];
        if (source.readAt(at, head, sizeof head) != 8) return;
        const std::uint32_t length = littleEndian32(head);
        const std::uint32_t flags = littleEndian32(head + 4);
        // The key, ASCII up to a NUL.
        std::string key;
        std::int64_t keyAt = at + 8;
        std::uint8_t c = 0;
        while (keyAt < footerAt && key.size() < 256 && source.readAt(keyAt, &c, 1) == 1 && c != 0) {
            key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            ++keyAt;
        }
        const std::int64_t valueAt = keyAt + 1;
        if (c != 0 || valueAt + length > footerAt) return;
        // Items of type 0 hold UTF-8 text; binary items (a cover) are passed over.
        const bool text = ((flags >> 1) & 3) == 0;
        if (text && length <= kMaxTextBytes && (key == "title" || key == "artist")) {
            std::vector<std::uint8_t> value(length);
            if (source.readAt(valueAt, value.data(), length) != static_cast<std::int64_t>(length))
                return;
            take(key == "title" ? tags.title : tags.artist, fromUtf8(value.data(), value.size()));
        }
        at = valueAt + length;
    }
}

void readId3v1(ByteSource& source, std::int64_t at, TrackTags& tags) {
    std::uint8_t tag[128];
    if (source.readAt(at, tag, sizeof tag) != 128 || std::memcmp(tag, "TAG", 3) != 0) return;
    take(tags.title, fromLatin1(tag + 3, 30));
    take(tags.artist, fromLatin1(tag + 33, 30));
}

}  // namespace

TrackTags readTrackTags(ByteSource& source) {
    const AudioRegion region = findAudioRegion(source);
    TrackTags tags;
    if (region.id3v2 >= 0) readId3v2(source, region.id3v2, tags);
    if (region.appendedId3v2 >= 0) readId3v2(source, region.appendedId3v2, tags);
    if (region.apeFooter >= 0) readApe(source, region.apeFooter, tags);
    if (region.id3v1 >= 0) readId3v1(source, region.id3v1, tags);
    return tags;
}

std::string trackName(const TrackTags& tags, std::string_view path) {
    if (!tags.title.empty())
        return tags.artist.empty() ? tags.title : tags.artist + " - " + tags.title;
    const std::size_t slash = path.find_last_of("/\\");
    return printable(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

std::string trackNameOfFile(const char* path) {
    FileByteSource file;
    if (file.open(path) != os::OpenFailure::None) return trackName(TrackTags{}, path);
    return trackName(readTrackTags(file), path);
}

}  // namespace zenlith
