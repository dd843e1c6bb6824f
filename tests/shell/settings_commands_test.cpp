// The settings on the command line: the report and --set with the dialog's
// checks.
#include "shell/settings_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "tests/settings/memory_key_store.h"

namespace zenlith {
namespace {

using testing::MemoryKeyStore;

// What a command writes to a stream, as text.
template <typename Write>
std::string written(Write write) {
    // Runs write on an in-memory stream and returns what it printed. Output is limited to 2047
    // bytes, which keeps the final zero in place.
    char buffer[2048] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    EXPECT_NE(out, nullptr);
    // ASSERT cannot leave a function that returns a value, so the failure is recorded above and
    // the null stream is kept from write here.
    if (out == nullptr) return {};
    write(out);
    std::fclose(out);
    return buffer;
}

// One row of the table. Rows that are refused leave name empty and value 0; the test does not read
// them.
struct Assignment {
    const char* text;
    bool accepted;
    const char* name;  // the stored name it writes
    std::uint32_t value;
};

class SetTest : public ::testing::TestWithParam<Assignment> {};

TEST_P(SetTest, StoresOnlyWhatTheDialogCould) {
    const Assignment& a = GetParam();
    MemoryKeyStore keys;
    int code = -1;
    const std::string errors = written([&](std::FILE* out) {
        code = SettingsCommands::assignAll(keys, {a.text}, out);
    });
    EXPECT_EQ(code, a.accepted ? 0 : 1) << a.text;
    if (a.accepted) {
        EXPECT_TRUE(errors.empty()) << errors;
        ASSERT_EQ(keys.productValueCount(), 1u) << "one value written";
        EXPECT_EQ(keys.value(a.name), StoredData{static_cast<std::int32_t>(a.value)});
    } else {
        EXPECT_EQ(errors.rfind("zenlith2: ", 0), 0u) << errors;
        EXPECT_TRUE(keys.calls.empty()) << "nothing written";
    }
}

// Names match without regard to case, blanks around the equals sign are allowed, and a dashed
// short name such as small-stars writes the same stored name. Being in range is not enough for the
// small stars: 300 and 400 pass but 250 does not. The last rows cover an empty value, trailing
// text, a number beyond 32 bits, an unknown name and a missing equals sign.
INSTANTIATE_TEST_SUITE_P(
    Values, SetTest,
    ::testing::Values(
        Assignment{"Small Star Number=300", true, "Small Star Number", 300},
        Assignment{"small star number = 400", true, "Small Star Number", 400},
        Assignment{"small-stars=100", true, "Small Star Number", 100},
        Assignment{"Small Star Number=250", false, "", 0},
        Assignment{"Small Star Number=0", false, "", 0},
        Assignment{"Background Number=0", true, "Background Number", 0},
        Assignment{"Background Number=7", true, "Background Number", 7},
        Assignment{"Background Number=8", false, "", 0},
        Assignment{"Small Star Speed=5", true, "Small Star Speed", 5},
        Assignment{"Small Star Speed=-1", false, "", 0},
        Assignment{"Large Star Number=1", true, "Large Star Number", 1},
        Assignment{"Large Star Number=0", false, "", 0}, Assignment{"big-stars=9", false, "", 0},
        Assignment{"Resolution=2", true, "Resolution", 2},
        Assignment{"Resolution=3", true, "Resolution", 3}, Assignment{"Resolution=4", false, "", 0},
        Assignment{"PlayMP3=1", true, "PlayMP3", 1}, Assignment{"PlayMP3=2", false, "", 0},
        Assignment{"Show Trails=0", true, "Show Trails", 0},
        Assignment{"RepeatMP3=1", true, "RepeatMP3", 1}, Assignment{"Random=1", true, "Random", 1},
        Assignment{"Move Random=0", true, "Move Random", 0},
        Assignment{"Show Background=0", true, "Show Background", 0},
        Assignment{"Resolution=", false, "", 0}, Assignment{"Resolution=1x", false, "", 0},
        Assignment{"Resolution=99999999999", false, "", 0}, Assignment{"Colour=3", false, "", 0},
        Assignment{"Resolution", false, "", 0}));

TEST(SetPlaylist, StoresAPathOfAnyLengthThePlatformTakes) {
    // Beyond the 49 characters that fitted before, with spaces and letters
    // of more than one byte.
    std::string path = "/home/me/Music/Test T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/";
    while (path.size() < 195) path += "folder/";
    path += "a.m3u";
    const SettingsCommands::Assignment spaced = SettingsCommands::readAssignment("Playlist=" + path);
    ASSERT_TRUE(spaced.value) << spaced.refusal;
    EXPECT_STREQ(spaced.value->name, "Playlist");
    EXPECT_EQ(spaced.value->data, StoredData{path});
    const std::string longest(os::kMaxPathLength, 'a');
    const SettingsCommands::Assignment fits = SettingsCommands::readAssignment("playlist=" + longest);
    ASSERT_TRUE(fits.value) << fits.refusal;
    EXPECT_EQ(fits.value->data, StoredData{longest});
    const SettingsCommands::Assignment over =
        SettingsCommands::readAssignment("Playlist=" + longest + "b");
    EXPECT_FALSE(over.value);
    EXPECT_NE(over.refusal.find(std::to_string(os::kMaxPathLength)), std::string::npos)
        << over.refusal;
}

TEST(SetFailure, AStoreThatCannotWriteIsReportedForEachValue) {
    MemoryKeyStore keys;
    keys.failWrites = {StoreError::Fault::Unreadable,
                       "/home/me/.config/zenlith2/settings.ini: cannot read it: Permission denied"};
    const std::string errors = written([&](std::FILE* out) {
        EXPECT_EQ(SettingsCommands::assignAll(keys, {"Resolution=1", "Playlist=/a.lst"}, out), 1);
    });
    EXPECT_EQ(errors, "zenlith2: Resolution: the settings could not be written: " +
                          keys.failWrites.reason + "\nzenlith2: Playlist: the settings could not "
                          "be written: " + keys.failWrites.reason + "\n");
}

TEST(Report, NamesTheFileAndEveryValue) {
    SaverSettings settings;
    settings.setDefaults();
    settings.smallStarSpeedIndex = 4;
    const PlaylistPath playlist = "/music/a.lst";
    char buffer[2048] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(out, nullptr);
    SettingsCommands::print(out, "/home/me/.config/zenlith2/settings.ini", settings, playlist);
    std::fclose(out);
    const std::string text = buffer;
    EXPECT_EQ(text.rfind("Settings file: /home/me/.config/zenlith2/settings.ini\n", 0), 0u);
    for (const char* line :
         {"Password Delay = 5\n", "Show Background = 1\n", "Background Number = 7\n",
          "Small Star Speed = 4\n", "Small Star Number = 300\n", "Large Star Number = 4\n",
          "Show Trails = 1\n", "Resolution = 3\n", "PlayMP3 = 0\n", "RepeatMP3 = 0\n",
          "Random = 0\n", "Move Random = 1\n", "Playlist = /music/a.lst\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(SetAll, StoresEveryGoodValueAsOneChangeAndSaysWhichFailed) {
    MemoryKeyStore keys;
    int code = -1;
    const std::string errors = written([&](std::FILE* out) {
        code = SettingsCommands::assignAll(keys, {"Resolution=1", "Resolution=7", "small-stars=200"},
                                           out);
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(keys.calls.size(), 1u);
    EXPECT_EQ(keys.calls[0].names, (std::vector<std::string>{"Resolution", "Small Star Number"}));
    EXPECT_EQ(keys.value("Resolution"), StoredData{1});
    EXPECT_EQ(keys.value("Small Star Number"), StoredData{200});
    EXPECT_EQ(errors.rfind("zenlith2: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    EXPECT_EQ(SettingsCommands::assignAll(keys, {"Resolution=2"}, stderr), 0);
}

TEST(Unreadable, EachLineIsShownPrintableAndCutToAScreenLine) {
    // Ten characters over the limit: 60 are kept and "..." is added.
    const std::string longLine(70, 'x');
    const std::string text = written([&](std::FILE* out) {
        // The two control bytes must come out as one question mark each. The second escape ends
        // before the g, which is not a hex digit.
        SettingsCommands::reportUnreadable(out, "/c/settings.ini", {"\x01\x02garbage", longLine});
    });
    EXPECT_EQ(text,
              "zenlith2: /c/settings.ini: cannot read \"??garbage\"; its value keeps the default\n"
              "zenlith2: /c/settings.ini: cannot read \"" + std::string(60, 'x') +
                  "...\"; its value keeps the default\n");
}

}  // namespace
}  // namespace zenlith
