#include "tests/support/crashed_save.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace zenlith::testing {
namespace {

// A write past the size limit raises SIGXFSZ: the save is killed there.
void killSelf(int) {
    ::kill(::getpid(), SIGKILL);
}

}  // namespace

bool killedWhileSaving(std::size_t bytes, mode_t mask, const std::function<void()>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(mask);
        ::signal(SIGXFSZ, killSelf);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        save();
        _exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) _exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        std::string name = item.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zenlith::testing
