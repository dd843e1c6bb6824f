#include "platform/linux/posix/settings_file_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "tests/support/crashed_save.h"

namespace zenlith {
namespace {

namespace fs = std::filesystem;

class SettingsFileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the pattern has to be an array
        // that can be changed.
        char pattern[] = "/tmp/zenlith-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // Only the path is set here. The folder does not exist yet, so a store or writeFile has to
        // create it.
        folder = root + "/config/zenlith2";
    }
    void TearDown() override { fs::remove_all(root); }

    // A missing file gives an empty text rather than an error.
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

// A value's number, or -1 when the key or value is missing.
long dwordOf(KeyStore& store, StoreKey key, const char* name) {
    const ValueRequest wanted[] = {{name, ValueKind::Number}};
    const auto found = store.read(key, wanted);
    return found[0] ? std::get<std::int32_t>(*found[0]) : -1;
}

StoreError setNumber(KeyStore& store, const char* name, std::int32_t number) {
    const StoredValue value[] = {{name, number}};
    return store.write(StoreKey::Product, value);
}

constexpr StoreKey kOwn = StoreKey::Product;

TEST_F(SettingsFileStoreTest, MissingFileHasNoKeysAndWritesNothing) {
    SettingsFileStore store(folder);
    const ValueRequest wanted[] = {{"Random", ValueKind::Number}, {"Playlist", ValueKind::Text}};
    const auto found = store.read(kOwn, wanted);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FALSE(found[0]);
    EXPECT_FALSE(found[1]);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SettingsFileStoreTest, SettingsSurviveInTheFile) {
    {
        SettingsFileStore store(folder);
        SaverSettings settings;
        PlaylistPath path{};
        SettingsStore writer(store, settings, path);
        settings.repeatPlaylist = 1;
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
    PlaylistPath path{};
    SettingsStore reader(store, settings, path);
    reader.readSettings();
    EXPECT_EQ(settings.backgroundNumber, 3);
    EXPECT_EQ(settings.smallStarSpeedIndex, 5);
    EXPECT_EQ(settings.repeatPlaylist, 1);
    EXPECT_STREQ(path.data(), "C:\\Music\\\"best\".lst");
}

TEST_F(SettingsFileStoreTest, PasswordDelayComesFromItsOwnSection) {
    writeFile(
        "[Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers]\n"
        "\"Password Delay\"=dword:0000000f\n");
    SettingsFileStore store(folder);
    SaverSettings settings;
    PlaylistPath path{};
    SettingsStore(store, settings, path).readSystemSaverSettings();
    EXPECT_EQ(settings.passwordDelay, 15);
}

TEST_F(SettingsFileStoreTest, DamagedFileIsReadAsFarAsPossibleAndKeptOnWrite) {
    writeFile(
        "; my notes\n"
        "[software\\corvane\\zenlith gl saver]\n"
        "\"Show Trails\"=dword:00000000\n"
        "\"Resolution\"=dword:zz\n"
        "garbage \x01 line\n"
        "\"Random\"=hex(4):01,00,00,00\n"
        "\"Bytes\"=hex:0a,0\n"
        "\"Text\"=\"unterminated\n"
        "[Software\\Corvane\\Zenlith GL Saver\n");
    // Key and value names in any case.
    SettingsFileStore store(folder);
    EXPECT_EQ(dwordOf(store, kOwn, "show trails"), 0);
    EXPECT_EQ(dwordOf(store, kOwn, "Random"), 1);
    EXPECT_EQ(dwordOf(store, kOwn, "Resolution"), -1);

    EXPECT_FALSE(setNumber(store, "Show Trails", 1));
    const std::string text = fileText();
    for (const char* kept :
         {"; my notes", "\"Resolution\"=dword:zz", "garbage \x01 line", "\"Bytes\"=hex:0a,0",
          "\"Text\"=\"unterminated", "[Software\\Corvane\\Zenlith GL Saver"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(text.find("\"Show Trails\"=dword:00000001"), std::string::npos);
    EXPECT_EQ(text.find("dword:00000000"), std::string::npos);
}

// The file's notation for each value the product writes, and what it reads
// back as; a value is read as what is asked, whatever its stored type.
TEST_F(SettingsFileStoreTest, ValuesInTheFilesNotation) {
    const struct {
        StoredValue value;
        const char* line;
        long asNumber;  // -1: none
    } cases[] = {
        {{"Playlist", std::string("hello")}, "\"Playlist\"=\"hello\"", -1},
        {{"Short", std::string("ab")}, "\"Short\"=\"ab\"", 'a' | 'b' << 8},
        // Texts with control characters round-trip through the hex form.
        {{"Odd", std::string("a\nb")}, "\"Odd\"=hex(1):61,0a,62,00", 0x00620a61},
        {{"Minus", std::int32_t{-1}}, "\"Minus\"=dword:ffffffff", -1},
        {{"Big", std::int32_t{0x12345678}}, "\"Big\"=dword:12345678", 0x12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsFileStore store(folder);
        const StoredValue value[] = {c.value};
        ASSERT_FALSE(store.write(kOwn, value));
        EXPECT_NE(fileText().find(std::string(c.line) + "\n"), std::string::npos) << fileText();
        SettingsFileStore again(folder);
        const ValueRequest wanted[] = {{c.value.name, ValueKind::Text},
                                       {c.value.name, ValueKind::Number}};
        const auto found = again.read(kOwn, wanted);
        if (const auto* text = std::get_if<std::string>(&c.value.data)) {
            EXPECT_EQ(found[0], StoredData{*text});
        }
        if (c.asNumber == -1 && std::holds_alternative<std::string>(c.value.data)) {
            EXPECT_FALSE(found[1]);
        } else {
            EXPECT_EQ(found[1], StoredData{static_cast<std::int32_t>(c.asNumber)});
        }
    }
}

// Runs body in a child process; its exit code (0 for success).
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit leaves at once, so the child neither goes on with the remaining tests nor runs the
    // exit handlers it shares with the parent.
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}


TEST_F(SettingsFileStoreTest, FileOfManyNamesKeepsEveryNameAndItsPlace) {
    // A name given twice (in any case) is the later line, in the place of
    // the first; a key given twice is one key.
    std::string text = "[Software\\Corvane\\Zenlith GL Saver]\n";
    for (int i = 0; i < 3000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\"Name %d\"=dword:%08x\n", i, i);
        text += line;
    }
    text +=
        "\"NAME 7\"=dword:00000063\n"
        "[Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers]\n\"Name 7\"=dword:00000001\n"
        "[software\\corvane\\zenlith gl saver]\n\"name 8\"=dword:00000064\n";
    writeFile(text);
    SettingsFileStore store(folder);
    EXPECT_EQ(dwordOf(store, kOwn, "Name 0"), 0);
    EXPECT_EQ(dwordOf(store, kOwn, "name 2999"), 2999);
    EXPECT_EQ(dwordOf(store, kOwn, "Name 7"), 99);
    EXPECT_EQ(dwordOf(store, kOwn, "Name 8"), 100);
    EXPECT_EQ(dwordOf(store, StoreKey::SystemSaver, "Name 7"), 1);
    EXPECT_EQ(dwordOf(store, kOwn, "Name 3000"), -1);

    ASSERT_FALSE(setNumber(store, "Name 1500", 5));
    const std::string after = fileText();
    EXPECT_NE(after.find("\"Name 1499\"=dword:000005db\n\"Name 1500\"=dword:00000005\n"
                         "\"Name 1501\"=dword:000005dd\n"),
              std::string::npos);
    EXPECT_NE(after.find("\"Name 6\"=dword:00000006\n\"NAME 7\"=dword:00000063\n"
                         "\"name 8\"=dword:00000064\n\"Name 9\"=dword:00000009\n"),
              std::string::npos);
    EXPECT_EQ(after.find("[software"), std::string::npos);
}

TEST_F(SettingsFileStoreTest, ChangesMadeBehindTheStoreAreSeenAtOnce) {
    writeFile("[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000001\n");
    SettingsFileStore store(folder);
    EXPECT_EQ(dwordOf(store, kOwn, "Random"), 1);
    // The same size, at once: another program's edit, then another store's.
    writeFile("[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000002\n");
    EXPECT_EQ(dwordOf(store, kOwn, "Random"), 2);
    SettingsFileStore other(folder);
    ASSERT_FALSE(setNumber(other, "Random", 3));
    EXPECT_EQ(dwordOf(store, kOwn, "Random"), 3);
    // A change by this store starts from what the file holds now.
    writeFile(
        "[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000004\n"
        "\"Move Random\"=dword:00000000\n");
    ASSERT_FALSE(setNumber(store, "Resolution", 3));
    EXPECT_EQ(dwordOf(store, kOwn, "Random"), 4);
    EXPECT_EQ(dwordOf(store, kOwn, "Move Random"), 0);
    EXPECT_EQ(dwordOf(store, kOwn, "Resolution"), 3);
}

TEST_F(SettingsFileStoreTest, FailedWriteLeavesTheOldFile) {
    writeFile("[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000001\n");
    const std::string before = fileText();
    // A file size limit fails the write as a full disc does.
    const int code = inChild([this] {
        SettingsFileStore store(folder);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const StoreError error = setNumber(store, "Random", 0);
        if (error.fault != StoreError::Fault::WriteFailed) return 11;
        return error.reason.find("settings.ini") != std::string::npos ? 0 : 12;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fileText(), before);
    for (const auto& item : fs::directory_iterator(folder)) {
        EXPECT_EQ(item.path().filename().string().find(".tmp"), std::string::npos);
    }
}

std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? modeText(info.st_mode) : "missing";
}

// A settings file of many values: a save of it takes many writes.
std::string manyValues(int count) {
    std::string text = "[Software\\Corvane\\Zenlith GL Saver]\n";
    for (int i = 0; i < count; ++i) text += "\"Name " + std::to_string(i) + "\"=dword:00000000\n";
    return text;
}

TEST_F(SettingsFileStoreTest, SaveKilledMidWriteLeavesAFileAsPrivateAsTheOldAndTheNextRemovesIt) {
    const struct {
        mode_t mode;
        mode_t umask;
    } cases[] = {{0600, 022}, {0640, 077}, {0644, 077}, {0600, 0}};
    const std::string file = folder + "/settings.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(modeText(c.mode) + " under umask " + modeText(c.umask));
        writeFile(manyValues(4000));
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const std::string before = fileText();
        ASSERT_TRUE(testing::killedWhileSaving(8192, c.umask, [this] {
            SettingsFileStore store(folder);
            setNumber(store, "Random", 1);
        }));
        EXPECT_EQ(fileText(), before);
        const std::vector<std::string> left =
            testing::namesStartingWith(folder, ".settings.ini.zenlith-");
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(fs::file_size(folder + "/" + left[0]), 8192u);
        EXPECT_EQ(modeOf(folder + "/" + left[0]), modeText(c.mode));

        const mode_t saved = ::umask(c.umask);
        SettingsFileStore store(folder);
        EXPECT_FALSE(setNumber(store, "Random", 1));
        ::umask(saved);
        EXPECT_TRUE(testing::namesStartingWith(folder, ".settings.ini.").empty());
        EXPECT_EQ(modeOf(file), modeText(c.mode));
        EXPECT_EQ(dwordOf(store, kOwn, "Random"), 1);
    }
}

// Only what a save of this very file left, by a process that has ended and
// of this user, is removed; a save in progress holds a lock on its file.
TEST_F(SettingsFileStoreTest, SaveRemovesItsOwnLeftoversAndNothingElse) {
    writeFile(manyValues(3));
    const std::string dead = std::to_string(testing::endedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::string own = ".settings.ini.zenlith-";
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {own + dead + "-0.tmp", true},
        {own + dead + "-123456.tmp", true},
        {own + alive + "-0.tmp", false},  // this process's: a save of it may be running
        {own + dead + "-x.tmp", false},
        {own + dead + ".tmp", false},
        {own + "-0.tmp", false},
        {own + dead + "-0.tmp.bak", false},
        {".settings.ini.tmp", false},
        {"settings.ini.zenlith-" + dead + "-0.tmp", false},
        {".other.ini.zenlith-" + dead + "-0.tmp", false},
        {".settings.ini.old.zenlith-" + dead + "-0.tmp", false},
        {".Settings.ini.zenlith-" + dead + "-0.tmp", false},
    };
    for (const auto& f : files) std::ofstream(folder + "/" + f.name) << "x";
    // A folder, a link (to a file that stays) and a file of a save whose
    // process this one cannot see but that holds its lock.
    fs::create_directory(folder + "/" + own + dead + "-1.tmp");
    std::ofstream(root + "/target") << "x";
    fs::create_symlink(root + "/target", folder + "/" + own + dead + "-2.tmp");
    const std::string locked = folder + "/" + own + dead + "-3.tmp";
    std::ofstream(locked) << "x";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(locked.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Another user's file, where this one may give files away.
    const std::string foreign = folder + "/" + own + dead + "-4.tmp";
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        std::ofstream(foreign) << "x";
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    SettingsFileStore store(folder);
    EXPECT_FALSE(setNumber(store, "Random", 0));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    for (const auto& f : files) {
        EXPECT_EQ(fs::exists(folder + "/" + f.name), !f.removed) << f.name;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/" + own + dead + "-1.tmp"));
    EXPECT_TRUE(fs::is_symlink(folder + "/" + own + dead + "-2.tmp"));
    EXPECT_TRUE(fs::exists(root + "/target"));
    EXPECT_TRUE(fs::exists(locked));
    if (asRoot) {
        EXPECT_TRUE(fs::exists(foreign));
    }
}

TEST_F(SettingsFileStoreTest, WritersInSeveralProcessesLoseNoValue) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 25;
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsFileStore store(folder);
            for (int round = 0; round < kRounds; ++round) {
                const std::string name =
                    "Writer " + std::to_string(writer) + " round " + std::to_string(round);
                if (setNumber(store, name.c_str(), writer | round << 8)) _exit(3);
            }
            _exit(0);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    SettingsFileStore store(folder);
    int found = 0;
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int round = 0; round < kRounds; ++round) {
            const std::string name =
                "Writer " + std::to_string(writer) + " round " + std::to_string(round);
            if (dwordOf(store, kOwn, name.c_str()) == (writer | round << 8)) ++found;
        }
    }
    EXPECT_EQ(found, kWriters * kRounds);
}

TEST_F(SettingsFileStoreTest, FileThatCannotBeReadIsNeverWrittenOver) {
    const std::string text = "[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000001\n";
    const std::string file = folder + "/settings.ini";
    // The change fails with the file's name and the reason, and the file
    // stays as it was.
    const auto tryWrite = [this, &file] {
        SettingsFileStore store(folder);
        const StoreError error = setNumber(store, "Random", 0);
        if (error.fault != StoreError::Fault::Unreadable) return 20;
        return error.reason.find(file + ": cannot read it: ") == 0 ? 0 : 21;
    };
    // A file of another user's that this one may not read, as when it was
    // once written with sudo.
    writeFile(text);
    ::chmod(file.c_str(), 0600);
    const int code = inChild([&] {
        if (::geteuid() == 0) {
            // As root, the test plays the user: the folders are the user's
            // (open to them), the file is root's.
            ::chmod(root.c_str(), 0755);
            ::chmod((root + "/config").c_str(), 0755);
            ::chmod(folder.c_str(), 0777);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 30;
        } else {
            ::chmod(file.c_str(), 0);
        }
        return tryWrite();
    });
    EXPECT_EQ(code, 0);
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(fileText(), text);

    // A folder where the file should be cannot be read either.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_EQ(tryWrite(), 0);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(SettingsFileStoreTest, LinkedSettingsFileStaysALink) {
    fs::create_directories(folder);
    fs::create_directories(root + "/dotfiles");
    std::ofstream(root + "/dotfiles/settings.ini")
        << "[Software\\Corvane\\Zenlith GL Saver]\n\"Random\"=dword:00000001\n";
    fs::create_symlink("../../dotfiles/settings.ini", folder + "/settings.ini");
    SettingsFileStore store(folder);
    ASSERT_FALSE(setNumber(store, "Random", 0));
    EXPECT_TRUE(fs::is_symlink(folder + "/settings.ini"));
    EXPECT_NE(fileText().find("\"Random\"=dword:00000000"), std::string::npos);
}

TEST_F(SettingsFileStoreTest, DefaultFolderFollowsXdgConfigHomeThenTheHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since the pointer from getenv may no longer be good after the variable is
    // changed.
    const std::string old = saved != nullptr ? saved : "";
    const char* savedHome = std::getenv("HOME");
    const std::string oldHome = savedHome != nullptr ? savedHome : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(SettingsFileStore::defaultFolder(), "/somewhere/config/zenlith2");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/user", 1);
    EXPECT_EQ(SettingsFileStore::defaultFolder(), "/home/user/.config/zenlith2");
    // Without either, the user's home from the password database, never
    // the working folder.
    ::unsetenv("HOME");
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(SettingsFileStore::defaultFolder(), std::string(user->pw_dir) + "/.config/zenlith2");
    // A variable that was not set at the start needs no step here, because both are unset by now.
    if (saved != nullptr) ::setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    if (savedHome != nullptr) ::setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace zenlith
