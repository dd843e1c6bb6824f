#include "player/entry_route.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

// The head bytes, then filler up to 256 bytes.
std::vector<unsigned char> bytes(std::initializer_list<int> head) {
    std::vector<unsigned char> out(256, 0x55);
    std::size_t at = 0;
    for (const int b : head) out[at++] = static_cast<unsigned char>(b);
    return out;
}

std::vector<unsigned char> text(std::string_view head) {
    std::vector<unsigned char> out(256, 0x55);
    for (std::size_t i = 0; i < head.size(); ++i) out[i] = static_cast<unsigned char>(head[i]);
    return out;
}

// An ID3v2 tag of the given body size, then what follows it.
std::vector<unsigned char> tagged(std::vector<unsigned char> after, std::uint32_t size = 300) {
    std::vector<unsigned char> out = {'I', 'D', '3', 4, 0, 0};
    for (const int shift : {21, 14, 7, 0}) out.push_back((size >> shift) & 0x7F);
    out.resize(10 + size, 0);
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

TEST(EntryRouteTest, AFileGoesByWhatItsFirstBytesAre) {
    const testing::TempDir dir;
    const std::string conformance = testing::testDataPath("conformance/l3-sin1k0db.bit");
    const struct {
        const char* name;
        std::vector<unsigned char> content;
        EntryRoute route;
    } cases[] = {
        {"a.flac", text("fLaC"), EntryRoute::MediaLayer},
        // Containers under an MPEG audio file's name.
        {"b.mp3", text("OggS"), EntryRoute::MediaLayer},
        {"c.mp3", bytes({0, 0, 0, 0x20, 'f', 't', 'y', 'p', 'M', '4', 'A'}), EntryRoute::MediaLayer},
        {"d.mp3", tagged(text("fLaC")), EntryRoute::MediaLayer},
        {"e.mp3", bytes({0xFF, 0xF1, 0x50, 0x80}), EntryRoute::MediaLayer},  // AAC in ADTS
        {"f.wma", bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11}), EntryRoute::MediaLayer},
        {"g.mka", bytes({0x1A, 0x45, 0xDF, 0xA3}), EntryRoute::MediaLayer},
        {"h.mpg", bytes({0x00, 0x00, 0x01, 0xBA}), EntryRoute::MediaLayer},
        {"i.mid", text("MThd"), EntryRoute::MediaLayer},
        {"j.aiff", text("FORM"), EntryRoute::MediaLayer},
        {"film.dts", bytes({0x7F, 0xFE, 0x80, 0x01, 0xFC, 0x3C}), EntryRoute::MediaLayer},
        {"film.ac3", bytes({0x0B, 0x77, 0x2E, 0x5C}), EntryRoute::MediaLayer},
        // No container: the frames decide, whatever the name says.
        {"k.wav", bytes({0xFF, 0xFB, 0x90, 0x64}), EntryRoute::Frames},
        {"l.mp3", tagged(bytes({0xFF, 0xFB, 0x90, 0x64})), EntryRoute::Frames},
        {"notes.txt", text("just words"), EntryRoute::Frames},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(c.name, c.content);
        EXPECT_EQ(routeEntry(path.c_str()), c.route) << c.name;
    }
    EXPECT_EQ(routeEntry(conformance.c_str()), EntryRoute::Frames);
}

TEST(EntryRouteTest, WhatCannotBeLookedIntoGoesByItsName) {
    const testing::TempDir dir;
    const std::string pipe = dir.file("song.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string pipeMp3 = dir.file("song.mp3");
    ASSERT_EQ(::mkfifo(pipeMp3.c_str(), 0600), 0);
    const std::string empty = dir.write("empty.ogg", "");
    const struct {
        std::string path;
        EntryRoute route;
    } cases[] = {
        {"D:\\Track05.cda", EntryRoute::CdTrack},
        {dir.file("missing.wav"), EntryRoute::MediaLayer},
        {dir.file("missing.mp3"), EntryRoute::Mpeg},
        {dir.file("missing.flac"), EntryRoute::Mpeg},
        // Never opened: a pipe would wait for a writer.
        {pipe, EntryRoute::MediaLayer},
        {pipeMp3, EntryRoute::Mpeg},
        {dir.path().string(), EntryRoute::Mpeg},
        {empty, EntryRoute::Mpeg},
    };
    for (const auto& c : cases) EXPECT_EQ(routeEntry(c.path.c_str()), c.route) << c.path;
}

TEST(EntryRouteTest, MpegAudioNames) {
    for (const char* name : {"a.mp3", "B.MP2", "c.mp1", "d.mpa"}) EXPECT_TRUE(hasMpegAudioName(name));
    for (const char* name : {"a.wav", "mp3", "a.mp3.flac", ""}) EXPECT_FALSE(hasMpegAudioName(name));
}

}  // namespace
}  // namespace zenlith
