// The names of tracks from their tags: files tagged by lame and ffmpeg and
// as older taggers wrote them (made by fixtures/make_fixtures.py), and tags
// cut or damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mpegaudio/track_tags.h"

namespace zenlith {
namespace {

std::string fixture(const std::string& name) { return std::string(ZENLITH_FIXTURE_DIR) + "/" + name; }

TEST(TrackTags, NamesTracksAsTheirTaggersWroteThem) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"titles-lame.mp3", "Ærø Band - Le Café"},                   // lame: ID3v2.3 and ID3v1
        {"titles-lame-v1.mp3", "Old Artist - Only Version One"},     // lame --id3v1-only
        {"titles-ffmpeg-v24.mp3", "Σωκράτης - Ελληνικά"},            // ffmpeg: ID3v2.4, UTF-8
        {"titles-ffmpeg-v23.mp3", "東京 𝄞 - Ελληνικά ÿ"},            // ID3v2.3, UTF-16 with a BOM
        {"titles-ape.mp3", "Apé Artist - Apé Title"},                // APEv2 before ID3v1
        {"titles-id3v22.mp3", "Two Two - Version 2.2"},
        {"titles-unsync-v23.mp3", "Sync ÿ - ÿÿ Unsynchronised"},      // the whole tag unsynchronised
        {"titles-v24-frame-unsync.mp3", "Album Artist - Big ÿ End"},  // UTF-16BE, one frame unsynchronised
        {"ape-cover-id3v1.mp3", "Artist - Song"},  // the title from APEv2, the artist from ID3v1
        {"id3v22-picture.mp3", "Song"},            // a title without an artist
        {"plain.mp3", "plain.mp3"},                // no tags: the file name
        {"tag-longer-than-file.mp3", "tag-longer-than-file.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trackNameOfFile(fixture(c.file).c_str()), c.name) << c.file;
    }
    EXPECT_EQ(trackNameOfFile("/no/such/folder/song.mp3"), "song.mp3");
    EXPECT_EQ(trackName(TrackTags{}, "C:\\Music\\song.mp3"), "song.mp3");
    EXPECT_EQ(trackName(TrackTags{}, "/music/\x1B[2Jsong.mp3"), " [2Jsong.mp3");
}

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An ID3v2.3 tag of the given frames, its size as stated.
std::vector<std::uint8_t> id3v23(const std::vector<std::uint8_t>& frames, std::uint32_t stated) {
    return bytes("ID3") + std::vector<std::uint8_t>{3, 0, 0, static_cast<std::uint8_t>((stated >> 21) & 0x7F),
                                                    static_cast<std::uint8_t>((stated >> 14) & 0x7F),
                                                    static_cast<std::uint8_t>((stated >> 7) & 0x7F),
                                                    static_cast<std::uint8_t>(stated & 0x7F)} +
           frames;
}

std::vector<std::uint8_t> frame(const char* id, std::uint32_t stated, const std::string& body) {
    return bytes(id) + std::vector<std::uint8_t>{static_cast<std::uint8_t>(stated >> 24),
                                                 static_cast<std::uint8_t>(stated >> 16),
                                                 static_cast<std::uint8_t>(stated >> 8),
                                                 static_cast<std::uint8_t>(stated), 0, 0} +
           bytes(body);
}

TEST(TrackTags, DamagedTagsGiveWhatCanBeRead) {
    const std::string title = std::string("\0Title", 6);
    const auto good = frame("TIT2", 6, title);
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* title;
    } cases[] = {
        {"a whole frame", id3v23(good, 16), "Title"},
        {"a tag cut inside its frame", id3v23(frame("TIT2", 6, std::string("\0Ti", 3)), 16), ""},
        {"a frame longer than the tag", id3v23(frame("TIT2", 4000, title), 16), ""},
        {"a frame larger than any title", id3v23(frame("TIT2", 0x7FFFFFFF, title), 16), ""},
        {"a tag larger than the file", id3v23(good, 100000), "Title"},
        {"an unknown text encoding", id3v23(frame("TIT2", 6, std::string("\x07Title", 6)), 16), ""},
        {"UTF-16 of an odd length", id3v23(frame("TIT2", 6, std::string("\x01\xFF\xFEX\x00Y", 6)), 16), "X"},
        {"nothing but a header", bytes("ID3"), ""},
        {"escape sequences", id3v23(frame("TIT2", 11, std::string("\x03" "A\x1B]0;x\x07" "B\xC2\x9B", 11)), 21),
         "A ]0;x B"},
        {"an APEv2 footer whose items lie before the file",
         bytes("APETAGEX") + std::vector<std::uint8_t>{0xD0, 7, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0,
                                                       0, 0, 0, 0x80} +
             std::vector<std::uint8_t>(8, 0),
         ""},
    };
    for (const auto& c : cases) {
        MemoryByteSource source(c.file.data(), c.file.size());
        EXPECT_EQ(readTrackTags(source).title, c.title) << c.what;
    }
}

}  // namespace
}  // namespace zenlith
