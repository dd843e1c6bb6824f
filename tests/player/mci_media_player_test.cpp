#include "platform/win32/mci_media_player.h"

#include <gtest/gtest.h>

#include <string>

namespace zenlith {
namespace {

TEST(MciMediaPlayerTest, CdPositionsInMilliseconds) {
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
    for (const auto& c : cases) EXPECT_EQ(cdPositionMs(c.reply, "5", 180000), c.ms) << c.reply;
}

TEST(MciMediaPlayerTest, RepliesAsNumbers) {
    EXPECT_EQ(replyNumber("180000"), 180000);
    EXPECT_EQ(replyNumber("12 tracks"), 12);
    EXPECT_EQ(replyNumber(""), 0);
    EXPECT_EQ(replyNumber("99999999999"), 0x7FFFFFFF);
}

}  // namespace
}  // namespace zenlith
