/*
 * Checks how settings travel between a key store, the settings record and the running scene, with
 * the store held in memory. Reading follows the start-up order and is judged by the record, the
 * scene, the repeat flag and the playlist buffer, which the settings store shares with the test.
 * Writing is judged by the logged calls and the stored bytes. Missing, oversized and out-of-range
 * values are included, as are writes that fail, and several tests also count the handles left
 * open.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/settings/memory_key_store.h"

namespace zenlith {
namespace {

constexpr const char* kOwn = SettingsStore::kOwnKey;

class SettingsStoreTest : public ::testing::Test {
  protected:
    // Start-up order: record, system settings, defaults, own settings.
    void startUp() {
        store.readSystemSaverSettings();
        // Runs before the own settings are read, so a value that is missing from the store keeps
        // its default.
        settings.setDefaults();
        store.readSettings();
    }

    testing::MemoryKeyStore keys;
    SaverSettings settings;
    SceneParameters scene;
    PlaylistPath playlistPath{};
    RepeatFlag repeatFlag{false};
    // Declared last because it is built from the members above, and members are built in the order
    // of their declaration.
    SettingsStore store{keys, settings, scene, playlistPath, repeatFlag};
};

// An empty store is the normal state of a first start, so missing keys may neither fail nor leave
// anything unset.
TEST_F(SettingsStoreTest, FirstStartWithoutKeysKeepsDefaultsAndSceneStartValues) {
    startUp();
    EXPECT_EQ(settings.passwordDelay, 5);
    EXPECT_EQ(settings.showBackground, 1);
    EXPECT_EQ(settings.backgroundNumber, 7);
    EXPECT_EQ(settings.smallStarSpeedIndex, 1);
    EXPECT_EQ(settings.smallStarNumber, 300);
    EXPECT_EQ(settings.largeStarNumber, 4);
    EXPECT_EQ(settings.showTrails, 1);
    EXPECT_EQ(settings.playMusic, 0);
    EXPECT_EQ(settings.moveRandom, 1);
    // The scene runs at its own start speed 1.0, not index 1's 0.5.
    EXPECT_FLOAT_EQ(scene.smallStarSpeed, 1.0f);
    EXPECT_EQ(scene.backgroundNumber, 7);
    EXPECT_EQ(scene.largeStarCount, 4);
    EXPECT_EQ(scene.smallStarCount, 300);
    EXPECT_FALSE(repeatFlag);
    EXPECT_EQ(playlistPath[0], '\0');
    // A count of 0 means that no handle was left open.
    EXPECT_EQ(keys.openCount(), 0u);
}

TEST_F(SettingsStoreTest, KeysAreOpenedForReadingOnly) {
    keys.putNumber(SettingsStore::kSystemSaverKey, "Password Delay", 30);
    keys.putNumber(kOwn, "Resolution", 2);
    startUp();
    EXPECT_EQ(settings.passwordDelay, 30);
    EXPECT_EQ(settings.resolution, 2);
    // The log shows how each key was opened, which the values alone would not tell.
    for (const auto& call : keys.calls) {
        if (call.operation == "open") {
            EXPECT_EQ(call.access, KeyStore::Access::Read) << call.key;
        }
        EXPECT_NE(call.operation, "set");
    }
    EXPECT_EQ(keys.openCount(), 0u);
}

// The table has six entries, for the indexes 0 to 5. Any other index runs at 0.5, while the record
// keeps the stored number, so 0xFFFFFFFF stays there as -1.
TEST_F(SettingsStoreTest, SpeedIndexMapsThroughTheTable) {
    const struct {
        std::uint32_t stored;
        float speed;
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}, {3, 2.0f},
                 {4, 3.0f}, {5, 5.0f}, {9, 0.5f}, {0xFFFFFFFFu, 0.5f}};
    for (const auto& c : cases) {
        // Replaces the number of the round before, so one fixture serves all cases.
        keys.putNumber(kOwn, "Small Star Speed", c.stored);
        startUp();
        EXPECT_FLOAT_EQ(scene.smallStarSpeed, c.speed) << c.stored;
        EXPECT_EQ(settings.smallStarSpeedIndex, static_cast<std::int32_t>(c.stored));
    }
}

// Each stored number differs from the start value, so a setting that is not read or not passed on
// to the scene shows up at once.
TEST_F(SettingsStoreTest, StoredValuesAreMirrored) {
    keys.putNumber(kOwn, "Show Background", 0);
    keys.putNumber(kOwn, "Background Number", 3);
    keys.putNumber(kOwn, "Small Star Number", 100);
    keys.putNumber(kOwn, "Large Star Number", 8);
    keys.putNumber(kOwn, "Show Trails", 0);
    keys.putNumber(kOwn, "PlayMP3", 1);
    keys.putNumber(kOwn, "RepeatMP3", 1);
    keys.putNumber(kOwn, "Random", 1);
    keys.putNumber(kOwn, "Move Random", 0);
    startUp();
    EXPECT_EQ(settings.showBackground, 0);
    EXPECT_EQ(scene.showBackground, 0);
    EXPECT_EQ(scene.backgroundNumber, 3);
    EXPECT_EQ(scene.smallStarCount, 100);
    EXPECT_EQ(scene.largeStarCount, 8);
    EXPECT_EQ(scene.showTrails, 0);
    EXPECT_EQ(settings.playMusic, 1);
    EXPECT_TRUE(repeatFlag);
    EXPECT_EQ(scene.randomBackground, 1);
    EXPECT_EQ(scene.moveRandom, 0);
}

TEST_F(SettingsStoreTest, NumberLongerThanFourBytesCountsAsMissing) {
    // Cut to four bytes this would read as 2. The result 7 shows that the whole value is turned
    // down and the default stays.
    keys.keys[kOwn]["Background Number"] = {KeyStore::kTypeBinary, {2, 0, 0, 0, 0}};
    startUp();
    EXPECT_EQ(settings.backgroundNumber, 7);
    EXPECT_EQ(scene.backgroundNumber, 7);
}

TEST_F(SettingsStoreTest, PlaylistUpToFortyNineCharactersFits) {
    // With its NUL this text takes exactly 50 bytes, the most that the buffer holds.
    const std::string fits(49, 'a');
    keys.putText(kOwn, "Playlist", fits);
    startUp();
    EXPECT_EQ(std::string(playlistPath.data()), fits);

    // Emptied first, so that an empty buffer below comes from the text being refused and not from
    // an earlier round.
    playlistPath = {};
    keys.putText(kOwn, "Playlist", std::string(50, 'b'));
    startUp();
    EXPECT_EQ(playlistPath[0], '\0');

    // Fifty bytes without a NUL fill the buffer but are no text.
    keys.keys[kOwn]["Playlist"] = {KeyStore::kTypeString, std::vector<std::uint8_t>(50, 'c')};
    startUp();
    EXPECT_EQ(playlistPath[0], '\0');
}

// The order is checked as well as the names, from the log, because the map in the store sorts its
// entries.
TEST_F(SettingsStoreTest, WriteStoresExactlyElevenNumbersInOrder) {
    keys.putText(kOwn, "Playlist", "C:\\Music\\party.lst");
    settings.backgroundNumber = 2;
    // The record and the flag are set to differ, so the stored value shows which of them is
    // written.
    settings.repeatPlaylist = 0;
    repeatFlag = true;
    store.writeSettings();

    const char* expected[] = {"Show Background",   "Background Number",
                              "Small Star Speed",  "Small Star Number",
                              "Large Star Number", "Show Trails",
                              "Resolution",        "PlayMP3",
                              "RepeatMP3",         "Random",
                              "Move Random"};
    std::vector<std::string> written;
    for (const auto& call : keys.calls) {
        if (call.operation == "set") written.push_back(call.name);
    }
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(written.size(), std::size(expected));
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], expected[i]);
    for (const char* name : expected) {
        const auto& value = keys.keys[kOwn][name];
        EXPECT_EQ(value.type, KeyStore::kTypeDword) << name;
        EXPECT_EQ(value.data.size(), 4u) << name;
    }
    EXPECT_EQ(keys.keys[kOwn]["RepeatMP3"].data[0], 1);  // from repeatFlag
    EXPECT_EQ(keys.keys[kOwn]["Background Number"].data[0], 2);
    const auto& playlist = keys.keys[kOwn]["Playlist"].data;
    // The last stored byte is the closing NUL, which is left out of the comparison.
    EXPECT_EQ(std::string(playlist.begin(), playlist.end() - 1), "C:\\Music\\party.lst");
    // Eleven numbers and the playlist, which writing the settings has to leave untouched.
    EXPECT_EQ(keys.keys[kOwn].size(), 12u);
    EXPECT_EQ(keys.openCount(), 0u);
}

// Neither call returns a result, so all that can be checked is that a refused key leaves the store
// empty and nothing is thrown.
TEST_F(SettingsStoreTest, WriteFailureIsSilent) {
    keys.failCreate = true;
    store.writeSettings();
    store.savePlaylistSetting("x.lst");
    EXPECT_TRUE(keys.keys.empty());
}

TEST_F(SettingsStoreTest, LongPlaylistIsStoredWholeButNotUsedAtNextStart) {
    const std::string path(100, 'p');
    store.savePlaylistSetting(path.c_str());
    const auto& value = keys.keys[kOwn]["Playlist"];
    EXPECT_EQ(value.type, KeyStore::kTypeString);
    // One hundred characters and the NUL: saving does not cut the path to the 50 bytes of the
    // buffer.
    ASSERT_EQ(value.data.size(), 101u);
    EXPECT_EQ(value.data.back(), 0);
    // Saving changes the store only, not the playlist in use.
    EXPECT_EQ(playlistPath[0], '\0');
    startUp();
    // The 101 stored bytes do not fit at start-up, so the path is passed over as a whole and not
    // shortened.
    EXPECT_EQ(playlistPath[0], '\0');
}

}  // namespace
}  // namespace zenlith
