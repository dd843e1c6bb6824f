#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/key_store.h"
#include "settings/saver_settings.h"

namespace zenlith {

// The settings on the command line, where Windows shows the settings dialog:
// a report of what is stored, and the storing of one value at a time with
// the checks the dialog applies.
class SettingsCommands {
  public:
    // "NAME = VALUE" lines for every stored setting, after the settings
    // file's path; an empty path: the settings come from the command line
    // and the defaults alone (a run of XScreenSaver's).
    static void print(std::FILE* out, const std::string& filePath, const SaverSettings& settings,
                      const PlaylistPath& playlistPath);
    // Stores "NAME=VALUE"; NAME is a stored name ("Small Star Number") or an
    // option name ("small-stars"). False with the reason when the name is
    // unknown, the value is not one the dialog offers, or the store fails.
    static bool assign(KeyStore& keys, const std::string& assignment, std::string& error);
    // Every assignment of --set in turn, each failure said on errors; the
    // exit code: 0 when all were stored, 1 otherwise.
    static int assignAll(KeyStore& keys, const std::vector<std::string>& assignments,
                         std::FILE* errors);
    // Says on errors which lines of the settings file could not be read (their
    // values keep the defaults), each shown as printable text cut to a
    // screen line.
    static void reportUnreadable(std::FILE* errors, const std::string& filePath,
                                 const std::vector<std::string>& lines);
};

}  // namespace zenlith
