/*
 * Checks the path and reply helpers for MCI playback with tables of inputs and expected results:
 * which files count as MCI media, which track number a CD path gives, and how far into a track a
 * position reply lies.
 */
#include "player/mci_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace zenlith {
namespace {

TEST(MciPathsTest, MediaEndingsGoToMci) {
    const struct {
        const char* path;
        bool mci;
    } cases[] = {
        {"song.MiD", true},   {"clip.qt", true},   {"x.aiff", true},    {"a.wav", true},
        {"Track3.cda", true}, {"film.mpeg", true}, {"b.au", true},      {"c.rmi", true},
        {"song.mp3", false},  {"song.mp2", false}, {"list.lst", false}, {"u", false},
        {"", false},          {"WAV", true},
    };
    // Case does not matter, and a bare WAV without a dot counts too.
    for (const auto& c : cases) EXPECT_EQ(isMciMedia(c.path), c.mci) << c.path;
    EXPECT_TRUE(isCdTrack("D:\\TRACK01.CDA"));
    EXPECT_FALSE(isCdTrack("D:\\track01.wav"));
}

// Seven digits and the terminator fill a text: 9999998 passes with 9999999 as its end, but 9999999
// would need the eight digits of 10000000.
TEST(MciPathsTest, TrackNumbersFromThePath) {
    const struct {
        const char* path;
        std::int32_t number;
        const char* start;
        const char* end;
    } cases[] = {
        {"Track05.cda", 5, "5", "6"},
        {"D:\\Track12.cda", 12, "12", "13"},
        {"TRACK9.CDA", 9, "9", "10"},
        {"9999998.cda", 9999998, "9999998", "9999999"},
        // Numbers that do not fit the 8-byte texts, and no number at all.
        {"Track9999999.cda", -1, "", ""},
        {"Track123456789012.cda", -1, "", ""},
        {"Track 5 to 9.cda", -1, "", ""},
        {".cda", -1, "", ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so the empty texts of the failing cases prove that both were
        // overwritten.
        TrackText start = "x";
        TrackText end = "y";
        EXPECT_EQ(cdTrackNumbers(c.path, start, end), c.number) << c.path;
        EXPECT_STREQ(start, c.start) << c.path;
        EXPECT_STREQ(end, c.end) << c.path;
    }
}

TEST(MciPathsTest, CdPositionsInMilliseconds) {
    const TrackText five = "5";
    const struct {
        const char* reply;
        std::int32_t ms;
    } cases[] = {
        {"05:02:59:70", 2 * 60000 + 59000 + 700},
        {"5:00:01:00", 1000},
        {"05:00:00:00", 0},
        {"06:00:00:00", 180000},  // the disc moved on: the length ends the track
        {"15:00:01:00", 180000},
        {"", 180000},
        {"05", 0},
        {"05:03", 3 * 60000},
    };
    // A reply for another track, or none, gives the whole length. Otherwise 05:02:59:70 is 120000
    // + 59000 + 70 * 10 = 179700, and absent fields count as 0.
    for (const auto& c : cases) EXPECT_EQ(cdPositionMs(c.reply, five, 180000), c.ms) << c.reply;
    EXPECT_EQ(replyNumber("180000"), 180000);
    EXPECT_EQ(replyNumber("12 tracks"), 12);
    EXPECT_EQ(replyNumber(""), 0);
    // Values too large for 32 bits signed are capped, not wrapped.
    EXPECT_EQ(replyNumber("99999999999"), 0x7FFFFFFF);
}

}  // namespace
}  // namespace zenlith
