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

TEST(MciPathsTest, TrackNumbersFromThePath) {
    const struct {
        const char* path;
        std::int32_t number;
    } cases[] = {
        {"Track05.cda", 5},
        {"D:\\Track12.cda", 12},
        {"TRACK9.CDA", 9},
        {"9999998.cda", 9999998},
        // More than seven digits, and no number at all.
        {"Track123456789012.cda", -1},
        {"Track 5 to 9.cda", -1},
        {".cda", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(cdTrackNumber(c.path), c.number) << c.path;
}

}  // namespace
}  // namespace zenlith
