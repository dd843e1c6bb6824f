#include "player/entry_route.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/os_file.h"
#include "player/mci_paths.h"

namespace zenlith {
namespace {

constexpr std::size_t kHeadSize = 200;

// The file's first bytes, from the start or past an ID3v2 tag.
class FileHead {
  public:
    explicit FileHead(const char* path) : file_(os::openForReading(path)) {}
    ~FileHead() {
        if (file_ != os::kInvalidOsFile) os::close(file_);
    }
    FileHead(const FileHead&) = delete;
    FileHead& operator=(const FileHead&) = delete;

    bool read(std::int64_t at) {
        size_ = 0;
        if (file_ == os::kInvalidOsFile || !os::seek(file_, at)) return false;
        while (size_ < bytes_.size()) {
            const std::int64_t got = os::read(file_, bytes_.data() + size_, bytes_.size() - size_);
            if (got <= 0) break;
            size_ += static_cast<std::size_t>(got);
        }
        return size_ > 0;
    }
    bool has(std::size_t at, const char* text) const {
        const std::size_t n = std::strlen(text);
        return at + n <= size_ && std::memcmp(bytes_.data() + at, text, n) == 0;
    }
    bool hasBytes(std::size_t at, std::initializer_list<std::uint8_t> expected) const {
        if (at + expected.size() > size_) return false;
        for (const std::uint8_t b : expected) {
            if (bytes_[at++] != b) return false;
        }
        return true;
    }
    std::uint8_t operator[](std::size_t at) const { return at < size_ ? bytes_[at] : 0; }
    std::size_t size() const { return size_; }

  private:
    os::FileHandle file_;
    std::array<std::uint8_t, kHeadSize> bytes_{};
    std::size_t size_ = 0;
};

// The length of an ID3v2 tag at the start, header and footer included; 0
// when there is none.
std::int64_t id3v2Length(const FileHead& head) {
    if (!head.has(0, "ID3") || head.size() < 10) return 0;
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (head[i] & 0x80) return 0;
        size = size << 7 | head[i];
    }
    const bool footer = (head[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

bool isContainer(const FileHead& head) {
    for (const char* magic : {"RIFF", "RF64", "MThd", "fLaC", "OggS", "FORM", ".snd", "MAC ",
                              "wvpk", "#!AMR", "MPCK", "MP+", "FRM8", "DSD ", "caff", "TTA1"}) {
        if (head.has(0, magic)) return true;
    }
    // ISO media (MP4, M4A, 3GP) and the older QuickTime atoms.
    for (const char* atom : {"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (head.has(4, atom)) return true;
    }
    // ASF (WMA, WMV), EBML (Matroska, WebM), MPEG program streams.
    if (head.hasBytes(0, {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11}) ||
        head.hasBytes(0, {0x1A, 0x45, 0xDF, 0xA3}) || head.hasBytes(0, {0x00, 0x00, 0x01, 0xBA}) ||
        head.hasBytes(0, {0x00, 0x00, 0x01, 0xB3})) {
        return true;
    }
    // Raw DTS (its core's sync word, big- and little-endian) and AC-3:
    // bytes the MPEG frame search could take for a header of its own.
    if (head.hasBytes(0, {0x7F, 0xFE, 0x80, 0x01}) || head.hasBytes(0, {0xFE, 0x7F, 0x01, 0x80}) ||
        head.hasBytes(0, {0x0B, 0x77})) {
        return true;
    }
    // An MPEG transport stream: a sync byte every 188 bytes.
    if (head.size() > 188 && head[0] == 0x47 && head[188] == 0x47) return true;
    // AAC in ADTS: an MPEG sync whose layer bits are zero, which no MPEG
    // audio frame has.
    return head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0;
}

}  // namespace

bool hasMpegAudioName(std::string_view path) {
    for (const std::string_view ending : {".mp1", ".mp2", ".mp3", ".mpa"}) {
        if (endsWithNoCase(path, ending)) return true;
    }
    return false;
}

EntryRoute routeEntry(const char* path) {
    if (isCdTrack(path)) return EntryRoute::CdTrack;
    const EntryRoute byName = isMciMedia(path) ? EntryRoute::MediaLayer : EntryRoute::Mpeg;
    if (os::fileKind(path) != os::FileKind::File) return byName;
    FileHead head(path);
    if (!head.read(0)) return byName;
    if (isContainer(head)) return EntryRoute::MediaLayer;
    if (const std::int64_t tag = id3v2Length(head)) {
        if (head.read(tag) && isContainer(head)) return EntryRoute::MediaLayer;
    }
    return EntryRoute::Frames;
}

}  // namespace zenlith
