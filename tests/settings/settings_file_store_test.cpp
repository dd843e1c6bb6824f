#include "platform/linux/settings_file_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/open_key.h"
#include "settings/settings_store.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

class SettingsFileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zenlith-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root + "/config/zenlith2";
    }
    void TearDown() override { fs::remove_all(root); }

    std::string fileText() const {
        std::ifstream in(folder + "/settings.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeFile(const std::string& text) const {
        fs::create_directories(folder);
        std::ofstream(folder + "/settings.ini") << text;
    }

    std::string root;
    std::string folder;
};

TEST_F(SettingsFileStoreTest, MissingFileHasNoKeysAndWritesNothing) {
    SettingsFileStore store(folder);
    KeyStore::KeyHandle key = KeyStore::kNoKey;
    EXPECT_EQ(store.openKey("Software\\Corvane\\Zenlith GL Saver", KeyStore::Access::Read, key),
              KeyStore::kFileNotFound);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SettingsFileStoreTest, SettingsSurviveInTheFile) {
    {
        SettingsFileStore store(folder);
        SaverSettings settings;
        SceneParameters scene;
        PlaylistPath path{};
        RepeatFlag repeat{true};
        SettingsStore writer(store, settings, scene, path, repeat);
        settings.backgroundNumber = 3;
        settings.smallStarSpeedIndex = 5;
        writer.writeSettings();
        writer.savePlaylistSetting("C:\\Music\\\"best\".lst");
    }
    const std::string text = fileText();
    EXPECT_NE(text.find("[Software\\Corvane\\Zenlith GL Saver]"), std::string::npos);
    EXPECT_NE(text.find("\"Background Number\"=dword:00000003"), std::string::npos);
    EXPECT_NE(text.find("\"Playlist\"=\"C:\\\\Music\\\\\\\"best\\\".lst\""), std::string::npos);

    SettingsFileStore store(folder);
    SaverSettings settings;
    SceneParameters scene;
    PlaylistPath path{};
    RepeatFlag repeat{false};
    SettingsStore reader(store, settings, scene, path, repeat);
    reader.readSettings();
    EXPECT_EQ(settings.backgroundNumber, 3);
    EXPECT_FLOAT_EQ(scene.smallStarSpeed, 5.0f);
    EXPECT_TRUE(repeat);
    EXPECT_STREQ(path.data(), "C:\\Music\\\"best\".lst");
}

TEST_F(SettingsFileStoreTest, PasswordDelayComesFromItsOwnSection) {
    writeFile(
        "[Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers]\n"
        "\"Password Delay\"=dword:0000000f\n");
    SettingsFileStore store(folder);
    SaverSettings settings;
    SceneParameters scene;
    PlaylistPath path{};
    RepeatFlag repeat{false};
    SettingsStore(store, settings, scene, path, repeat).readSystemSaverSettings();
    EXPECT_EQ(settings.passwordDelay, 15);
}

TEST_F(SettingsFileStoreTest, DamagedFileIsReadAsFarAsPossibleAndKeptOnWrite) {
    writeFile(
        "; my notes\n"
        "[Software\\Corvane\\Zenlith GL Saver]\n"
        "\"Show Trails\"=dword:00000000\n"
        "\"Resolution\"=dword:zz\n"
        "garbage \x01 line\n"
        "\"Random\"=hex(4):01,00,00,00\n"
        "\"Bytes\"=hex:0a,0\n"
        "\"Text\"=\"unterminated\n"
        "[Software\\Corvane\\Zenlith GL Saver\n");
    SettingsFileStore store(folder);
    OpenKey key(store);
    ASSERT_EQ(key.open("software\\corvane\\zenlith gl saver", KeyStore::Access::ReadWrite),
              KeyStore::kSuccess);
    std::uint32_t type = 0;
    std::uint8_t data[8] = {};
    std::uint32_t size = sizeof data;
    EXPECT_EQ(store.queryValue(key.handle(), "show trails", type, data, size), KeyStore::kSuccess);
    EXPECT_EQ(type, KeyStore::kTypeDword);
    EXPECT_EQ(size, 4u);
    size = sizeof data;
    EXPECT_EQ(store.queryValue(key.handle(), "Random", type, data, size), KeyStore::kSuccess);
    EXPECT_EQ(data[0], 1);
    size = sizeof data;
    EXPECT_EQ(store.queryValue(key.handle(), "Resolution", type, data, size),
              KeyStore::kFileNotFound);

    const std::uint8_t one[4] = {1, 0, 0, 0};
    EXPECT_EQ(store.setValue(key.handle(), "Show Trails", KeyStore::kTypeDword, one, 4),
              KeyStore::kSuccess);
    const std::string text = fileText();
    for (const char* kept :
         {"; my notes", "\"Resolution\"=dword:zz", "garbage \x01 line", "\"Bytes\"=hex:0a,0",
          "\"Text\"=\"unterminated", "[Software\\Corvane\\Zenlith GL Saver"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(text.find("\"Show Trails\"=dword:00000001"), std::string::npos);
    EXPECT_EQ(text.find("dword:00000000"), std::string::npos);
}

TEST_F(SettingsFileStoreTest, RegistryResultsForSizesAccessAndParents) {
    SettingsFileStore store(folder);
    OpenKey key(store);
    ASSERT_EQ(key.create("Software\\Corvane\\Zenlith GL Saver"), KeyStore::kSuccess);
    const char text[] = "hello";
    ASSERT_EQ(store.setValue(key.handle(), "Playlist", KeyStore::kTypeString, text, sizeof text),
              KeyStore::kSuccess);
    std::uint32_t type = 0;
    char small[4] = {};
    std::uint32_t size = sizeof small;
    EXPECT_EQ(store.queryValue(key.handle(), "Playlist", type, small, size), KeyStore::kMoreData);
    EXPECT_EQ(size, sizeof text);
    size = 0;
    EXPECT_EQ(store.queryValue(key.handle(), "Playlist", type, nullptr, size), KeyStore::kSuccess);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(type, KeyStore::kTypeString);

    OpenKey parent(store);
    EXPECT_EQ(parent.open("Software\\Corvane", KeyStore::Access::Read), KeyStore::kSuccess);
    EXPECT_EQ(store.setValue(parent.handle(), "x", KeyStore::kTypeString, text, sizeof text),
              KeyStore::kAccessDenied);
    EXPECT_EQ(store.closeKey(12345), KeyStore::kInvalidHandle);

    // Texts with control characters round-trip through the hex form.
    const char odd[] = "a\nb";
    ASSERT_EQ(store.setValue(key.handle(), "Odd", KeyStore::kTypeString, odd, sizeof odd),
              KeyStore::kSuccess);
    SettingsFileStore again(folder);
    OpenKey reopened(again);
    ASSERT_EQ(reopened.open("Software\\Corvane\\Zenlith GL Saver", KeyStore::Access::Read),
              KeyStore::kSuccess);
    char back[8] = {};
    size = sizeof back;
    EXPECT_EQ(again.queryValue(reopened.handle(), "Odd", type, back, size), KeyStore::kSuccess);
    EXPECT_EQ(size, sizeof odd);
    EXPECT_STREQ(back, odd);
}

TEST_F(SettingsFileStoreTest, FailedWriteLeavesTheOldFile) {
    writeFile("[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000001\n");
    SettingsFileStore store(folder);
    OpenKey key(store);
    ASSERT_EQ(key.open("Software\\Corvane\\Zenlith GL Saver", KeyStore::Access::ReadWrite),
              KeyStore::kSuccess);
    // A folder in the temporary file's place makes the write fail.
    fs::create_directory(folder + "/settings.ini.tmp" + std::to_string(::getpid()));
    const std::uint8_t zero[4] = {};
    EXPECT_EQ(store.setValue(key.handle(), "Random", KeyStore::kTypeDword, zero, 4),
              KeyStore::kWriteFault);
    EXPECT_NE(fileText().find("\"Random\"=dword:00000001"), std::string::npos);
}

TEST_F(SettingsFileStoreTest, DefaultFolderFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string old = saved != nullptr ? saved : "";
    const char* savedHome = std::getenv("HOME");
    const std::string oldHome = savedHome != nullptr ? savedHome : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(SettingsFileStore::defaultFolder(), "/somewhere/config/zenlith2");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/user", 1);
    EXPECT_EQ(SettingsFileStore::defaultFolder(), "/home/user/.config/zenlith2");
    if (saved != nullptr) ::setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    if (savedHome != nullptr) ::setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace zenlith
