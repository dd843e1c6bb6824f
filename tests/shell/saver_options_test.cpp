// zenlith2's Linux command line: run modes, XScreenSaver's conventions and
// the per-run overrides of the settings.
#include "shell/saver_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/scene_settings.h"

namespace zenlith {
namespace {

// What one parse leaves behind: the return value, plus the options and the reason that the parser
// writes through references. ok starts out false.
struct Parsed {
    bool ok = false;
    SaverOptions options;
    std::string error;
};

Parsed parse(std::vector<const char*> words, const char* environment = nullptr) {
    words.insert(words.begin(), "zenlith2");
    Parsed parsed;
    parsed.error = SaverOptions::parse(static_cast<int>(words.size()), words.data(), environment,
                                       parsed.options)
                       .text;
    parsed.ok = parsed.error.empty();
    return parsed;
}

using Target = SaverOptions::Target;

// One command line with the mode and target it must give. windowId is 0 in the rows whose target
// is not WindowId, so a number that was accepted but not used as a window also shows.
struct ModeCase {
    std::vector<const char*> words;
    const char* environment;
    RunMode mode;
    Target target;
    std::uint64_t windowId;
};

class SaverOptionsModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SaverOptionsModeTest, ChoosesModeAndTarget) {
    const ModeCase& c = GetParam();
    const Parsed parsed = parse(c.words, c.environment);
    // Stops here when the line was refused and prints the parser's reason, since comparing the
    // options after a refusal would only add noise.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.mode, c.mode);
    EXPECT_EQ(parsed.options.target, c.target);
    EXPECT_EQ(parsed.options.windowId, c.windowId);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SaverOptionsModeTest,
    ::testing::Values(
        // No switch: the saver in a window, as XScreenSaver's hacks run.
        ModeCase{{}, nullptr, RunMode::Saver, Target::Window, 0},
        ModeCase{{"/s"}, nullptr, RunMode::Saver, Target::FullScreen, 0},
        ModeCase{{"-S"}, nullptr, RunMode::Saver, Target::FullScreen, 0},
        ModeCase{{"-c"}, nullptr, RunMode::Configure, Target::FullScreen, 0},
        ModeCase{{"/c:1234"}, nullptr, RunMode::Configure, Target::FullScreen, 0},
        ModeCase{{"/p", "1234"}, nullptr, RunMode::Preview, Target::FullScreen, 0},
        ModeCase{{"-l"}, nullptr, RunMode::Preview, Target::FullScreen, 0},
        ModeCase{{"/a", "77"}, nullptr, RunMode::ChangePassword, Target::FullScreen, 0},
        ModeCase{{"/x"}, nullptr, RunMode::None, Target::FullScreen, 0},
        // XScreenSaver's ways of naming the window to draw into.
        ModeCase{{"-root"}, nullptr, RunMode::Saver, Target::Root, 0},
        ModeCase{{"-window"}, nullptr, RunMode::Saver, Target::Window, 0},
        ModeCase{{"-window-id", "0x2a00007"}, nullptr, RunMode::Saver, Target::WindowId, 0x2a00007},
        ModeCase{{"--window-id", "1234"}, nullptr, RunMode::Saver, Target::WindowId, 1234},
        ModeCase{{}, "0x400001", RunMode::Saver, Target::WindowId, 0x400001},
        ModeCase{{"-root"}, "4194305", RunMode::Saver, Target::WindowId, 4194305},
        ModeCase{{"-window"}, "0x400001", RunMode::Saver, Target::Window, 0},
        ModeCase{{"-c"}, "0x400001", RunMode::Configure, Target::WindowId, 0x400001},
        ModeCase{{"-speed", "3"}, nullptr, RunMode::Saver, Target::Window, 0},
        ModeCase{{"-fps"}, nullptr, RunMode::Saver, Target::Window, 0},
        ModeCase{{"-s", "-fps"}, nullptr, RunMode::Saver, Target::FullScreen, 0}));

struct HostCase {
    std::vector<const char*> words;
    const char* environment;
    bool fromXScreenSaver;
    bool preview;
};

class SaverOptionsHostTest : public ::testing::TestWithParam<HostCase> {};

// XScreenSaver's runs are those it starts: -root, -window-id or its window
// in the environment. Its settings panel previews with -window-id (and the
// same window in the environment); the saver itself gets the environment.
TEST_P(SaverOptionsHostTest, KnowsTheRunsXScreenSaverStartsAndItsPreview) {
    const Parsed parsed = parse(GetParam().words, GetParam().environment);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.fromXScreenSaver, GetParam().fromXScreenSaver);
    EXPECT_EQ(parsed.options.preview, GetParam().preview);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, SaverOptionsHostTest,
    ::testing::Values(HostCase{{"-root"}, nullptr, true, false},
                      HostCase{{"--root", "-no-music"}, nullptr, true, false},
                      HostCase{{"-window-id", "0x2a00007"}, nullptr, true, true},
                      HostCase{{"--window-id", "77", "-fps"}, nullptr, true, true},
                      // What xscreensaver-settings 6 starts for its preview.
                      HostCase{{"--root", "--window-id", "0x200B16"}, "0x200B16", true, true},
                      HostCase{{}, "0x400001", true, false},
                      HostCase{{"--root"}, "0x200008", true, false},
                      HostCase{{"-window"}, "0x400001", true, false},
                      HostCase{{"/s"}, nullptr, false, false},
                      HostCase{{"-window"}, nullptr, false, false},
                      HostCase{{"-s", "-music"}, nullptr, false, false},
                      HostCase{{"/s"}, "", false, false}, HostCase{{}, nullptr, false, false}));

// A line that must be refused. The bad part may be in the words or, as in the row with no words,
// in the environment alone.
struct ErrorCase {
    std::vector<const char*> words;
    const char* environment;
};

class SaverOptionsErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SaverOptionsErrorTest, RefusesWithAReason) {
    const Parsed parsed = parse(GetParam().words, GetParam().environment);
    // Both halves matter: a refusal without a text would leave the user with nothing to read.
    EXPECT_FALSE(parsed.ok);
    EXPECT_FALSE(parsed.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SaverOptionsErrorTest,
    ::testing::Values(
        ErrorCase{{"-bogus"}, nullptr}, ErrorCase{{"-window-id"}, nullptr},
        ErrorCase{{"-window-id", "zero"}, nullptr}, ErrorCase{{"-window-id", "0"}, nullptr},
        ErrorCase{{"-window-id", "0x12zz"}, nullptr}, ErrorCase{{"-background", "8"}, nullptr},
        ErrorCase{{"-background", "-1"}, nullptr}, ErrorCase{{"-background"}, nullptr},
        ErrorCase{{"-small-stars", "401"}, nullptr}, ErrorCase{{"-big-stars", "9"}, nullptr},
        ErrorCase{{"-speed", "2.5"}, nullptr},
        ErrorCase{{"-resolution", "99999999999999"}, nullptr},
        ErrorCase{{"-resolution", "4"}, nullptr}, ErrorCase{{"-playlist"}, nullptr},
        ErrorCase{{"--set"}, nullptr}, ErrorCase{{"--set", "Resolution"}, nullptr},
        ErrorCase{{}, "not-a-window"}, ErrorCase{{"/s", "junk"}, nullptr}));

struct AnswerCase {
    std::vector<const char*> words;
    SaverOptions::Answer answer;
};

class SaverOptionsAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// --help and --version win over whatever else was asked for.
TEST_P(SaverOptionsAnswerTest, AnswersInsteadOfRunning) {
    // The parse must succeed even for the row holding -bogus, which is refused when it stands
    // alone: a request for help outranks the error.
    const Parsed parsed = parse(GetParam().words);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.answer, GetParam().answer);
}

// The last row is the counterpart: an ordinary run must leave the answer at None, or the saver
// would print text instead of starting.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaverOptionsAnswerTest,
    ::testing::Values(AnswerCase{{"--help"}, SaverOptions::Answer::Usage},
                      AnswerCase{{"-help"}, SaverOptions::Answer::Usage},
                      AnswerCase{{"-h"}, SaverOptions::Answer::Usage},
                      AnswerCase{{"--version"}, SaverOptions::Answer::Version},
                      AnswerCase{{"-root", "-version"}, SaverOptions::Answer::Version},
                      AnswerCase{{"/s", "--help", "-bogus"}, SaverOptions::Answer::Usage},
                      AnswerCase{{"/s"}, SaverOptions::Answer::None}));

TEST(SaverOptionsOverrides, ReplaceStoredValuesAndReachTheScene) {
    const Parsed parsed =
        parse({"-s", "-background", "2", "-small-stars", "0", "-speed", "5", "-big-stars", "8",
               "-no-trails", "-random-background", "-no-move-random", "-resolution", "2", "-music",
               "-repeat", "-no-show-background", "-playlist", "/music/party.lst"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    SaverSettings settings;
    PlaylistPath playlist{};
    parsed.options.applyTo(settings, playlist);
    const SceneParameters scene = sceneParametersFor(settings);
    EXPECT_EQ(settings.backgroundNumber, 2);
    EXPECT_EQ(scene.backgroundNumber, 2);
    EXPECT_EQ(settings.smallStarNumber, 0);
    EXPECT_EQ(scene.smallStarCount, 0);
    EXPECT_EQ(settings.smallStarSpeedIndex, 5);
    EXPECT_EQ(scene.smallStarSpeed, 5.0f);
    EXPECT_EQ(scene.largeStarCount, 8);
    EXPECT_EQ(scene.showTrails, 0);
    EXPECT_EQ(scene.randomBackground, 1);
    EXPECT_EQ(scene.moveRandom, 0);
    EXPECT_EQ(settings.resolution, 2);
    EXPECT_EQ(settings.playMusic, 1);
    EXPECT_EQ(settings.repeatPlaylist, 1);
    EXPECT_EQ(scene.showBackground, 0);
    EXPECT_EQ(playlist, "/music/party.lst");
}

TEST(SaverOptionsOverrides, LeaveWhatIsNotGiven) {
    const Parsed parsed = parse({"-s", "-trails"});
    ASSERT_TRUE(parsed.ok);
    SaverSettings settings;
    settings.backgroundNumber = 3;
    settings.showTrails = 0;
    settings.repeatPlaylist = 1;
    PlaylistPath playlist = "stored.lst";
    parsed.options.applyTo(settings, playlist);
    EXPECT_EQ(settings.backgroundNumber, 3);
    EXPECT_EQ(settings.showTrails, 1);
    EXPECT_EQ(settings.repeatPlaylist, 1);
    EXPECT_EQ(playlist, "stored.lst");
    // Only what the command line gave counts as given.
    EXPECT_EQ(settings.givenValues, 1u << (SettingCatalogue::find("trails") - kSettings));
}

// --set may be repeated, and its assignments are kept as text in the order given. The blank inside
// "/a b.lst" must survive, because the whole assignment is one word.
TEST(SaverOptionsOverrides, KeepsEverySetAssignment) {
    const Parsed parsed = parse({"--set", "Resolution=2", "--set", "Playlist=/a b.lst"});
    ASSERT_TRUE(parsed.ok);
    // The count is asserted before index 1 is read, since reading past the end of the vector would
    // be undefined.
    ASSERT_EQ(parsed.options.assignments.size(), 2u);
    EXPECT_EQ(parsed.options.assignments[1], "Playlist=/a b.lst");
}

}  // namespace
}  // namespace zenlith
