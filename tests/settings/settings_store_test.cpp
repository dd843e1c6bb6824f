#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "settings/setting_catalogue.h"
#include "tests/settings/memory_key_store.h"

namespace zenlith {
namespace {

constexpr StoreKey kOwn = StoreKey::Product;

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

    bool given(const char* name) const {
        return SettingCatalogue::isGiven(settings, *SettingCatalogue::find(name));
    }

    testing::MemoryKeyStore keys;
    SaverSettings settings;
    PlaylistPath playlistPath{};
    SettingsStore store{keys, settings, playlistPath};
};

TEST_F(SettingsStoreTest, FirstStartWithoutKeysKeepsDefaults) {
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
    EXPECT_EQ(settings.repeatPlaylist, 0);
    EXPECT_EQ(settings.resolution, SaverSettings::kDesktopResolution);
    // Nothing was read: the scene keeps its own start values.
    EXPECT_EQ(settings.givenValues, 0u);
    EXPECT_TRUE(playlistPath.empty());
}

// Each key is read once, every stored setting of it at once; nothing is
// written.
TEST_F(SettingsStoreTest, StartUpReadsEachKeyOnceAndWritesNothing) {
    keys.putNumber(StoreKey::SystemSaver, "Password Delay", 30);
    keys.putNumber(kOwn, "Resolution", 2);
    startUp();
    EXPECT_EQ(settings.passwordDelay, 30);
    EXPECT_EQ(settings.resolution, 2);
    ASSERT_EQ(keys.calls.size(), 2u);
    EXPECT_EQ(keys.calls[0].key, StoreKey::SystemSaver);
    EXPECT_EQ(keys.calls[0].names, std::vector<std::string>{"Password Delay"});
    EXPECT_EQ(keys.calls[1].key, kOwn);
    EXPECT_EQ(keys.calls[1].names.size(), 12u);
    for (const auto& call : keys.calls) EXPECT_FALSE(call.write);
}

TEST_F(SettingsStoreTest, StoredValuesAreReadAndMarkedGiven) {
    keys.putNumber(kOwn, "Show Background", 0);
    keys.putNumber(kOwn, "Background Number", 3);
    keys.putNumber(kOwn, "Small Star Speed", 0xFFFFFFFFu);
    keys.putNumber(kOwn, "Small Star Number", 100);
    keys.putNumber(kOwn, "Large Star Number", 8);
    keys.putNumber(kOwn, "Show Trails", 0);
    keys.putNumber(kOwn, "PlayMP3", 1);
    keys.putNumber(kOwn, "RepeatMP3", 1);
    keys.putNumber(kOwn, "Random", 1);
    keys.putNumber(kOwn, "Move Random", 0);
    keys.putText(kOwn, "Playlist", "/music/a.lst");
    startUp();
    EXPECT_EQ(settings.showBackground, 0);
    EXPECT_EQ(settings.backgroundNumber, 3);
    EXPECT_EQ(settings.smallStarSpeedIndex, -1);  // not range-tested here
    EXPECT_EQ(settings.smallStarNumber, 100);
    EXPECT_EQ(settings.largeStarNumber, 8);
    EXPECT_EQ(settings.showTrails, 0);
    EXPECT_EQ(settings.playMusic, 1);
    EXPECT_EQ(settings.repeatPlaylist, 1);
    EXPECT_EQ(settings.randomBackground, 1);
    EXPECT_EQ(settings.moveRandom, 0);
    EXPECT_EQ(playlistPath, "/music/a.lst");
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.storedName == nullptr) continue;
        EXPECT_EQ(given(setting.storedName), std::string(setting.storedName) != "Resolution")
            << setting.storedName;
    }
}

TEST_F(SettingsStoreTest, NumberLongerThanFourBytesCountsAsMissing) {
    keys.rawProductValues["Background Number"] = {2, 0, 0, 0, 0};
    startUp();
    EXPECT_EQ(settings.backgroundNumber, 7);
    EXPECT_FALSE(given("Background Number"));
}

// A path of any length the platform's paths take reads whole; those of up to
// 49 characters, all that fitted before, read as before.
TEST_F(SettingsStoreTest, APlaylistOfAnyLengthIsRead) {
    std::string spaced = "/home/me/Music/Test T\xc3\xb6ne \xe2\x80\x93 Gapless Sweep/";
    while (spaced.size() < 190) spaced += "a rather long folder/";
    spaced += "list.m3u";
    for (const std::string& path : {std::string(49, 'a'), std::string(50, 'b'), spaced,
                                    std::string(os::kMaxPathLength, 'd'), std::string()}) {
        SCOPED_TRACE(path.size());
        keys.putText(kOwn, "Playlist", path);
        playlistPath = "before";
        startUp();
        EXPECT_EQ(playlistPath, path);
        EXPECT_TRUE(given("Playlist"));
    }
    // Bytes stored without their NUL are the text they hold, and a NUL ends it.
    keys.rawProductValues["Playlist"] = std::vector<std::uint8_t>(50, 'c');
    startUp();
    EXPECT_EQ(playlistPath, std::string(50, 'c'));
    keys.rawProductValues["Playlist"] = {'a', 'b', 0, 'c', 0};
    startUp();
    EXPECT_EQ(playlistPath, "ab");
}

TEST_F(SettingsStoreTest, WriteStoresExactlyElevenNumbersInOrderAsOneChange) {
    keys.putText(kOwn, "Playlist", "C:\\Music\\party.lst");
    settings.backgroundNumber = 2;
    settings.repeatPlaylist = 1;
    EXPECT_FALSE(store.writeSettings());

    const char* expected[] = {"Show Background",   "Background Number",
                              "Small Star Speed",  "Small Star Number",
                              "Large Star Number", "Show Trails",
                              "Resolution",        "PlayMP3",
                              "RepeatMP3",         "Random",
                              "Move Random"};
    ASSERT_EQ(keys.calls.size(), 1u);
    EXPECT_TRUE(keys.calls[0].write);
    EXPECT_EQ(keys.calls[0].names, std::vector<std::string>(std::begin(expected), std::end(expected)));
    for (const char* name : expected) {
        EXPECT_TRUE(keys.value(name) && std::holds_alternative<std::int32_t>(*keys.value(name)))
            << name;
    }
    EXPECT_EQ(keys.value("RepeatMP3"), StoredData{1});
    EXPECT_EQ(keys.value("Background Number"), StoredData{2});
    EXPECT_EQ(keys.value("Playlist"), StoredData{"C:\\Music\\party.lst"});
    EXPECT_EQ(keys.productValueCount(), 12u);
}

TEST_F(SettingsStoreTest, AWriteThatFailsSaysWhy) {
    keys.failWrites = {StoreError::Fault::WriteFailed, "settings.ini: No space left on device"};
    const StoreError error = store.writeSettings();
    EXPECT_EQ(error.fault, StoreError::Fault::WriteFailed);
    EXPECT_EQ(error.reason, "settings.ini: No space left on device");
    EXPECT_EQ(store.savePlaylistSetting("x.lst"), SettingsStore::PlaylistSaved::NotWritten);
    EXPECT_TRUE(keys.keys.empty());
}

TEST_F(SettingsStoreTest, ALongPlaylistIsStoredWholeAndUsedAtTheNextStart) {
    const std::string path(200, 'p');
    EXPECT_EQ(store.savePlaylistSetting(path), SettingsStore::PlaylistSaved::Saved);
    EXPECT_EQ(keys.value("Playlist"), StoredData{path});
    EXPECT_TRUE(playlistPath.empty());  // this run keeps what it read
    startUp();
    EXPECT_EQ(playlistPath, path);
}

TEST_F(SettingsStoreTest, APathLongerThanThePlatformsPathsIsRefused) {
    keys.putText(kOwn, "Playlist", "/kept.lst");
    EXPECT_EQ(store.savePlaylistSetting(std::string(os::kMaxPathLength + 1, 'q')),
              SettingsStore::PlaylistSaved::TooLong);
    startUp();
    EXPECT_EQ(playlistPath, "/kept.lst");
}

}  // namespace
}  // namespace zenlith
