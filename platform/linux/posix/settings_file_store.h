#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/key_store.h"

namespace zenlith {

// The key store as one text file, "settings.ini" in the given folder: a
// section per key ("[Software\Corvane\Zenlith GL Saver]"), a line per value in
// the registry editor's notation ("Name"=dword:00000001, "Name"="text",
// "Name"=hex(N):01,02). Every change holds an exclusive lock on
// "settings.ini.lock" beside it while it reads the file, changes its values and
// renames a new file over the old (the target, when settings.ini is a
// symbolic link): writers in other processes lose none of each other's values,
// and a crash leaves the old or the new file, never half of one. A file that
// exists but cannot be read reads as empty and is never written over. Lines
// that cannot be read are kept as they are and written back.
class SettingsFileStore final : public KeyStore {
  public:
    explicit SettingsFileStore(std::string folder);

    // $XDG_CONFIG_HOME/zenlith2, or ~/.config/zenlith2 when that is unset;
    // the home folder is $HOME, or the user's in the password database.
    static std::string defaultFolder();
    const std::string& filePath() const { return filePath_; }
    // The lines of the file that hold no readable key or value (comments
    // and blank lines aside): what they held reads as missing.
    std::vector<std::string> unreadableLines() const;

    std::vector<std::optional<StoredData>> read(StoreKey key,
                                                std::span<const ValueRequest> wanted) override;
    // A failure's reason names the file or folder.
    StoreError write(StoreKey key, std::span<const StoredValue> values) override;

  private:
    struct Line {
        bool isValue = false;
        std::string text;  // the line itself when it is not a value
        std::string name;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
    };
    // Names are looked up through an index by their folded (ASCII lower
    // case) form, so that a file of any size reads in one pass.
    using NameIndex = std::unordered_map<std::string, std::size_t>;
    struct Section {
        std::string key;
        std::vector<Line> lines;
        NameIndex values;  // folded value name -> its line
        const Line* findValue(std::string_view name) const;
        // The value's line, stored over an older line of that name.
        void setValue(Line value);
    };
    struct Document {
        std::vector<std::string> preamble;  // lines before the first section
        std::vector<Section> sections;
        NameIndex keys;  // folded key -> its section
        const Section* findSection(const std::string& key) const;
        Section& section(const std::string& key);
    };

    // The file's bytes; false (with the reason) when it exists but cannot be
    // read. A missing file is an empty one.
    bool readFile(std::string& content, std::string& error) const;
    static Document parse(std::string_view content);
    static std::string format(const Document& document);
    // The file as last read, read again only when its bytes changed.
    const Document& loadForReading() const;
    // Reads the file under the lock, lets edit alter it and saves it.
    StoreError change(const std::function<void(Document&)>& edit);
    static bool parseValueLine(std::string_view line, Line& value);
    static void appendValueLine(std::string& out, const Line& value);

    std::string folder_;
    std::string filePath_;
    mutable std::mutex mutex_;
    // What loadForReading read last: the bytes and what they say.
    mutable std::string cachedContent_;
    mutable Document cached_;
    mutable bool cacheValid_ = false;
};

}  // namespace zenlith
