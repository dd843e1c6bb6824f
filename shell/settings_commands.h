#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_store.h"
#include "settings/saver_settings.h"

namespace zenlith {

// The settings on the command line, where Windows shows the settings dialog:
// a report of what is stored, and the storing of values with the checks the
// dialog applies.
class SettingsCommands {
  public:
    // "NAME = VALUE" lines for every stored setting, after the settings
    // file's path; an empty path: the settings come from the command line
    // and the defaults alone (a run of XScreenSaver's).
    static void print(std::FILE* out, const std::string& filePath, const SaverSettings& settings,
                      const PlaylistPath& playlistPath);
    // What one "NAME=VALUE" stores, or why it stores nothing.
    struct Assignment {
        std::optional<StoredValue> value;
        std::string refusal;  // in the user's words; empty when there is a value
    };
    // NAME is a stored name ("Small Star Number") or an option name
    // ("small-stars"); refused when the name is unknown or the value is not
    // one the dialog offers.
    static Assignment readAssignment(const std::string& assignment);
    // Every assignment of --set: each refused one said on errors, the others
    // stored as one change (and each said when that fails); the exit code:
    // 0 when all were stored, 1 otherwise.
    static int assignAll(KeyStore& keys, const std::vector<std::string>& assignments,
                         std::FILE* errors);
    // Says on errors which lines of the settings file could not be read (their
    // values keep the defaults), each shown as printable text cut to a
    // screen line.
    static void reportUnreadable(std::FILE* errors, const std::string& filePath,
                                 const std::vector<std::string>& lines);
};

}  // namespace zenlith
