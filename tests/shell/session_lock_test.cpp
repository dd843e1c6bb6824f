// The lock that gives one instance of a display session its music: taken
// without waiting, let go by a process that dies, and never made where
// another user could have put the folder or the file.
#include "platform/session_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/x11/x11_saver_window.h"
#include "tests/support/temp_dir.h"

namespace zenlith {
namespace {

using Outcome = SessionLock::Outcome;

// XDG_RUNTIME_DIR and TMPDIR for one test, as they were afterwards.
class Environment {
  public:
    Environment() : runtime_(saved("XDG_RUNTIME_DIR")), temporary_(saved("TMPDIR")) {}
    ~Environment() {
        restore("XDG_RUNTIME_DIR", runtime_);
        restore("TMPDIR", temporary_);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        restore(name, value);
    }

  private:
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> runtime_;
    std::optional<std::string> temporary_;
};

class SessionLockTest : public ::testing::Test {
  protected:
    SessionLockTest() { Environment::set("XDG_RUNTIME_DIR", folder.path().string()); }

    Outcome take(SessionLock& lock, const std::string& name = "music-local-0") {
        problem.clear();
        return lock.tryTake(name, problem);
    }

    Environment environment;
    testing::TempDir folder;
    std::string problem;
};

TEST_F(SessionLockTest, OneHolderAtATimeEachNameApart) {
    SessionLock first;
    SessionLock second;
    SessionLock otherDisplay;
    EXPECT_EQ(take(first), Outcome::Taken) << problem;
    EXPECT_TRUE(first.held());
    EXPECT_EQ(take(second), Outcome::HeldElsewhere);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(take(otherDisplay, "music-local-1"), Outcome::Taken) << problem;
    // A file of the user's alone.
    struct stat status {};
    ASSERT_EQ(stat(folder.file("zenlith2-music-local-0.lock").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_EQ(take(second), Outcome::Taken) << problem;
    EXPECT_EQ(take(first), Outcome::HeldElsewhere);
}

// The system drops the lock of a process that is killed: nothing is left
// behind for the next run to wait for.
TEST_F(SessionLockTest, AKilledHolderLetsItGo) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SessionLock held;
        std::string reason;
        const char taken = held.tryTake("music-local-0", reason) == Outcome::Taken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    EXPECT_EQ(taken, 'y');

    SessionLock lock;
    EXPECT_EQ(take(lock), Outcome::HeldElsewhere);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(take(lock), Outcome::Taken) << problem;
}

// Without XDG_RUNTIME_DIR the lock lives in a private folder of the user's
// own in the temporary folder, made so.
TEST_F(SessionLockTest, WithoutARuntimeFolderAPrivateOneIsMade) {
    Environment::set("XDG_RUNTIME_DIR", std::nullopt);
    Environment::set("TMPDIR", folder.path().string());
    SessionLock lock;
    EXPECT_EQ(take(lock), Outcome::Taken) << problem;
    const std::string made = folder.file("zenlith2-" + std::to_string(geteuid()));
    struct stat status {};
    ASSERT_EQ(lstat(made.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(made + "/zenlith2-music-local-0.lock"));
}

// Places anyone could have made or changed: no lock there, and nothing
// made or changed through them.
TEST_F(SessionLockTest, RefusesFoldersAndFilesOthersControl) {
    using Place = testing::TempDir;
    const auto privateFolder = [](const Place& place) {
        Environment::set("XDG_RUNTIME_DIR", std::nullopt);
        Environment::set("TMPDIR", place.path().string());
        const std::string made = place.file("zenlith2-" + std::to_string(geteuid()));
        std::filesystem::create_directory(made);
        return made;
    };
    const struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const Place&)> prepare;
    } cases[] = {
        {"a runtime folder others may write", false,
         [](const Place& place) { chmod(place.path().c_str(), 0777); }},
        {"a runtime folder that is a link", false,
         [](const Place& place) {
             std::filesystem::create_directory_symlink(place.path(), place.file("link"));
             Environment::set("XDG_RUNTIME_DIR", place.file("link"));
         }},
        {"a lock file that is a link", false,
         [](const Place& place) {
             std::filesystem::create_symlink(place.write("elsewhere", "keep"),
                                             place.file("zenlith2-music-local-0.lock"));
         }},
        {"a lock file others may open", false,
         [](const Place& place) {
             chmod(place.write("zenlith2-music-local-0.lock", "").c_str(), 0644);
         }},
        {"a temporary folder others may read", false,
         [&](const Place& place) { chmod(privateFolder(place).c_str(), 0755); }},
        {"a temporary folder of another user's", true,
         [&](const Place& place) {
             const std::string made = privateFolder(place);
             chmod(made.c_str(), 0700);
             ASSERT_EQ(chown(made.c_str(), 65534, 65534), 0);
         }},
        {"a lock file of another user's", true,
         [](const Place& place) {
             const std::string file = place.write("zenlith2-music-local-0.lock", "");
             ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) continue;
        Environment::set("TMPDIR", std::nullopt);
        const Place place;
        Environment::set("XDG_RUNTIME_DIR", place.path().string());
        c.prepare(place);
        SessionLock lock;
        EXPECT_EQ(take(lock), Outcome::Unavailable);
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(problem.empty());
        // Nothing written through a link.
        if (std::filesystem::exists(place.file("elsewhere"))) {
            EXPECT_EQ(std::filesystem::file_size(place.file("elsewhere")), 4u);
        }
        chmod(place.path().c_str(), 0700);
        Environment::set("TMPDIR", std::nullopt);
    }
}

TEST_F(SessionLockTest, ANameThatIsNoFileNameIsRefused) {
    for (const char* name : {"", "../music", "a/b", ".hidden"}) {
        SessionLock lock;
        EXPECT_EQ(take(lock, name), Outcome::Unavailable) << name;
    }
}

// One server's screens are one display session; ":0" and "unix:0" name the
// same local server.
TEST(DisplayKeyTest, TheServerWithoutTheScreen) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {":0", "local-0"},          {":0.1", "local-0"},        {"unix:0.0", "local-0"},
        {":87", "local-87"},        {"localhost:10.0", "localhost-10"},
        {"host.example:1", "host.example-1"}, {"", "local-0"},  {nullptr, "local-0"},
        {"we/ird:3", "we_ird-3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X11SaverWindow::keyOfDisplayName(c.name), c.key) << (c.name ? c.name : "null");
    }
}

}  // namespace
}  // namespace zenlith
