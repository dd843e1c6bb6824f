#include "platform/linux/posix/settings_file_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os_file.h"

namespace zenlith {
namespace {

// The registry's type numbers, which the file's notation writes.
constexpr std::uint32_t kTypeString = 1;  // REG_SZ
constexpr std::uint32_t kTypeBinary = 3;  // REG_BINARY
constexpr std::uint32_t kTypeDword = 4;   // REG_DWORD

// Registry names ignore ASCII case: the index holds them folded.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Registry key names ignore a backslash at either end.
std::string normalizedKey(std::string_view key) {
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    return std::string(key);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at pos (on the opening quote) with \\ and \" escapes.
bool parseQuoted(std::string_view line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') return true;
        if (c == '\\') {
            if (pos >= line.size()) return false;
            const char e = line[pos++];
            if (e != '\\' && e != '"') return false;
            out.push_back(e);
        } else {
            out.push_back(c);
        }
    }
    return false;
}

void appendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

// A text value is written as text when it reads back as the same bytes.
bool isPlainText(const std::vector<std::uint8_t>& data) {
    if (data.empty() || data.back() != 0) return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] < 0x20 || data[i] == 0x7F) return false;
    }
    return true;
}

// The settings file's lock: an exclusive flock on a file beside it, held by
// one change at a time across processes.
class FileLock {
  public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = path + ": " + std::strerror(errno);
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = path + ": " + std::strerror(errno);
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing the file gives the lock up
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

// The user's home folder: $HOME, or the password database's entry.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(static_cast<std::size_t>(size > 0 ? size : 16384), '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

SettingsFileStore::SettingsFileStore(std::string folder)
    : folder_(std::move(folder)), filePath_(folder_ + "/settings.ini") {}

std::string SettingsFileStore::defaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/zenlith2";
    // Without any home the folder is one that cannot be made: writes then
    // fail with its name rather than land in the working folder.
    const std::string home = homeFolder();
    return (home.empty() ? std::string("/nonexistent") : home) + "/.config/zenlith2";
}

bool SettingsFileStore::parseValueLine(std::string_view line, Line& value) {
    std::size_t pos = 0;
    std::string name;
    if (!parseQuoted(line, pos, name)) return false;
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    const std::string_view rest = line.substr(pos);
    value.isValue = true;
    value.name = std::move(name);
    value.data.clear();
    if (!rest.empty() && rest[0] == '"') {
        std::string text;
        std::size_t at = pos;
        if (!parseQuoted(line, at, text) || at != line.size()) return false;
        value.type = kTypeString;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        return true;
    }
    if (rest.starts_with("dword:")) {
        const std::string_view digits = rest.substr(6);
        if (digits.size() != 8) return false;
        std::uint32_t number = 0;
        for (const char c : digits) {
            const int d = hexDigit(c);
            if (d < 0) return false;
            number = number << 4 | static_cast<std::uint32_t>(d);
        }
        value.type = kTypeDword;
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
        return true;
    }
    std::size_t colon = 0;
    if (rest.starts_with("hex:")) {
        value.type = kTypeBinary;
        colon = 3;
    } else if (rest.starts_with("hex(")) {
        const std::size_t close = rest.find("):");
        if (close == std::string_view::npos || close == 4 || close > 12) return false;
        std::uint32_t type = 0;
        for (std::size_t i = 4; i < close; ++i) {
            const int d = hexDigit(rest[i]);
            if (d < 0) return false;
            type = type << 4 | static_cast<std::uint32_t>(d);
        }
        value.type = type;
        colon = close + 1;
    } else {
        return false;
    }
    std::size_t i = colon + 1;
    while (i < rest.size()) {
        if (i + 1 >= rest.size()) return false;
        const int high = hexDigit(rest[i]);
        const int low = hexDigit(rest[i + 1]);
        if (high < 0 || low < 0) return false;
        value.data.push_back(static_cast<std::uint8_t>(high << 4 | low));
        i += 2;
        if (i < rest.size()) {
            if (rest[i] != ',' || i + 1 == rest.size()) return false;
            ++i;
        }
    }
    return true;
}

void SettingsFileStore::appendValueLine(std::string& out, const Line& value) {
    appendQuoted(out, value.name);
    out.push_back('=');
    if (value.type == kTypeString && isPlainText(value.data)) {
        appendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                           value.data.size() - 1));
        return;
    }
    char buffer[32];
    if (value.type == kTypeDword && value.data.size() == 4) {
        const std::uint32_t number = static_cast<std::uint32_t>(value.data[0]) |
                                     static_cast<std::uint32_t>(value.data[1]) << 8 |
                                     static_cast<std::uint32_t>(value.data[2]) << 16 |
                                     static_cast<std::uint32_t>(value.data[3]) << 24;
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        out += buffer;
        return;
    }
    if (value.type == kTypeBinary) {
        out += "hex:";
    } else {
        std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
        out += buffer;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) out.push_back(',');
        out.push_back(kDigits[value.data[i] >> 4]);
        out.push_back(kDigits[value.data[i] & 0x0F]);
    }
}

const SettingsFileStore::Line* SettingsFileStore::Section::findValue(std::string_view name) const {
    const auto it = values.find(folded(name));
    return it == values.end() ? nullptr : &lines[it->second];
}

void SettingsFileStore::Section::setValue(Line value) {
    const auto [it, added] = values.try_emplace(folded(value.name), lines.size());
    if (added) {
        lines.push_back(std::move(value));
    } else {
        lines[it->second] = std::move(value);
    }
}

const SettingsFileStore::Section* SettingsFileStore::Document::findSection(
    const std::string& key) const {
    const auto it = keys.find(folded(key));
    return it == keys.end() ? nullptr : &sections[it->second];
}

SettingsFileStore::Section& SettingsFileStore::Document::section(const std::string& key) {
    const auto [it, added] = keys.try_emplace(folded(key), sections.size());
    if (added) sections.push_back({key, {}, {}});
    return sections[it->second];
}

bool SettingsFileStore::readFile(std::string& content, std::string& error) const {
    content.clear();
    const int fd = ::open(filePath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        error = filePath_ + ": cannot read it: " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        content.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = filePath_ + ": cannot read it: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

SettingsFileStore::Document SettingsFileStore::parse(std::string_view content) {
    Document document;
    Section* section = nullptr;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = &document.section(normalizedKey(line.substr(1, line.size() - 2)));
            continue;
        }
        if (section == nullptr) {
            if (!line.empty()) document.preamble.emplace_back(line);
            continue;
        }
        if (line.empty()) continue;
        Line entry;
        if (parseValueLine(line, entry)) {
            // A name given twice: the later line wins, as in the registry editor.
            section->setValue(std::move(entry));
        } else {
            // Damaged or foreign: kept verbatim so that a write loses nothing.
            entry = Line{};
            entry.text = line;
            section->lines.push_back(std::move(entry));
        }
    }
    return document;
}

std::string SettingsFileStore::format(const Document& document) {
    std::string out;
    if (document.preamble.empty()) out += "; Zenlith2 GL settings\n";
    for (const std::string& line : document.preamble) {
        out += line;
        out.push_back('\n');
    }
    for (const Section& section : document.sections) {
        out += "\n[";
        out += section.key;
        out += "]\n";
        for (const Line& line : section.lines) {
            if (line.isValue) {
                appendValueLine(out, line);
            } else {
                out += line.text;
            }
            out.push_back('\n');
        }
    }
    return out;
}

// For reading values: a file that cannot be read gives the defaults. The
// settings are read one value at a time, each a query of its own: the file
// is parsed again only when its bytes are not those parsed last.
const SettingsFileStore::Document& SettingsFileStore::loadForReading() const {
    std::string content;
    std::string ignored;
    if (!readFile(content, ignored)) content.clear();
    if (!cacheValid_ || content != cachedContent_) {
        cached_ = parse(content);
        cachedContent_ = std::move(content);
        cacheValid_ = true;
    }
    return cached_;
}

std::vector<std::string> SettingsFileStore::unreadableLines() const {
    const std::lock_guard lock(mutex_);
    const Document& document = loadForReading();
    std::vector<std::string> lines;
    const auto isComment = [](const std::string& line) {
        return line.empty() || line[0] == ';' || line[0] == '#';
    };
    for (const std::string& line : document.preamble) {
        if (!isComment(line)) lines.push_back(line);
    }
    for (const Section& section : document.sections) {
        for (const Line& line : section.lines) {
            if (!line.isValue && !isComment(line.text)) lines.push_back(line.text);
        }
    }
    return lines;
}

StoreError SettingsFileStore::change(const std::function<void(Document&)>& edit) {
    // Create the folder and its parents as needed.
    for (std::size_t slash = 1; slash <= folder_.size(); ++slash) {
        if (slash == folder_.size() || folder_[slash] == '/') {
            const std::string part = folder_.substr(0, slash);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return {StoreError::Fault::WriteFailed, part + ": " + std::strerror(errno)};
            }
        }
    }
    const FileLock lock(filePath_ + ".lock");
    if (!lock.held()) return {StoreError::Fault::WriteFailed, lock.error()};
    // Read again under the lock: another process may have changed the file.
    std::string content;
    StoreError error;
    if (!readFile(content, error.reason)) {
        error.fault = StoreError::Fault::Unreadable;
        return error;
    }
    Document document = cacheValid_ && content == cachedContent_ ? cached_ : parse(content);
    // A new file is the user's alone, as settings files are; the save keeps
    // the mode of the file it replaces.
    const int made = ::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
    edit(document);
    cacheValid_ = false;
    if (!os::replaceFile(filePath_.c_str(), format(document), error.reason)) {
        error.fault = StoreError::Fault::WriteFailed;
    }
    return error;
}

std::vector<std::optional<StoredData>> SettingsFileStore::read(
    StoreKey key, std::span<const ValueRequest> wanted) {
    const std::lock_guard lock(mutex_);
    std::vector<std::optional<StoredData>> found(wanted.size());
    const Section* section = loadForReading().findSection(storeKeyPath(key));
    if (section == nullptr) return found;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const Line* line = section->findValue(wanted[i].name);
        if (line != nullptr) {
            found[i] = decodeStoredData(wanted[i].kind, line->data.data(), line->data.size());
        }
    }
    return found;
}

StoreError SettingsFileStore::write(StoreKey key, std::span<const StoredValue> values) {
    const std::lock_guard lock(mutex_);
    return change([&](Document& document) {
        Section& section = document.section(storeKeyPath(key));
        for (const StoredValue& value : values) {
            Line line;
            line.isValue = true;
            line.name = value.name;
            line.type = std::holds_alternative<std::string>(value.data) ? kTypeString : kTypeDword;
            line.data = encodeStoredData(value.data);
            section.setValue(std::move(line));
        }
    });
}

}  // namespace zenlith
