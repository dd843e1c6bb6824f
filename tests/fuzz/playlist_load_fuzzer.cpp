// Reads arbitrary bytes as a list file, nested lists expanded, and writes
// the result back: no crash, no hang, no read outside a buffer, and the
// list's limits hold.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "playlist/playlist.h"
#include "playlist/playlist_messages.h"

namespace {

// Answers questions Yes and No in turn, so both paths of the reader run.
class AlternatingMessageBox final : public zenlith::MessageBoxService {
  public:
    zenlith::MessageResult show(zenlith::WindowHandle, std::string_view, std::string_view,
                                zenlith::MessageButtons buttons, zenlith::MessageIcon) override {
        if (buttons == zenlith::MessageButtons::Ok) return zenlith::MessageResult::Ok;
        yes_ = !yes_;
        return yes_ ? zenlith::MessageResult::Yes : zenlith::MessageResult::No;
    }

  private:
    bool yes_ = false;
};

// A plain array, so that the clean-up at exit does not outlive it. In memory
// where there is such a folder: a save waits for its file to reach the disc.
char folderName[] = "/dev/shm/zenlith-playlist-fuzz-XXXXXX";

void removeWorkFiles() {
    std::remove((std::string(folderName) + "/fuzz.lst").c_str());
    std::remove((std::string(folderName) + "/out.m3u").c_str());
    std::remove((std::string(folderName) + "/copy.lst").c_str());
    ::rmdir(folderName);
}

std::string workFolder() {
    static const bool made = [] {
        if (::mkdtemp(folderName) == nullptr) {
            std::memcpy(folderName, "/tmp/zenlith-playlist-fuzz-XXXXXX",
                        sizeof "/tmp/zenlith-playlist-fuzz-XXXXXX");
            if (::mkdtemp(folderName) == nullptr) std::abort();
        }
        std::atexit(removeWorkFiles);
        return true;
    }();
    (void)made;
    return folderName;
}

// A save fails only for a name that a line cannot hold (a percent-encoded
// line break or a blank at its end reads in, and would not read back); such
// a list is left unsaved. True when it was saved.
bool checkSaved(const zenlith::Playlist& list, const zenlith::ListSaveError& error) {
    if (!error) return true;
    if (error.fault != zenlith::ListSaveError::Fault::TextNotHeld) std::abort();
    for (int i = 0; i < list.count(); ++i) {
        const std::string& path = list.entry(i).path();
        if (path.find_first_of("\r\n") != std::string::npos ||
            (!path.empty() && (path.back() == ' ' || path.back() == '\t'))) {
            return false;
        }
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The list is named fuzz.lst, so "%BASE_DIR%/fuzz.lst" refers to itself.
    const std::string listPath = workFolder() + "/fuzz.lst";
    std::FILE* file = std::fopen(listPath.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    AlternatingMessageBox messages;

    zenlith::PlaylistMessages problems{messages};
    zenlith::Playlist list(problems);
    list.checkFiles = size % 2 == 1;
    const int added = list.load(listPath, false, true);
    if (added != list.count() || list.count() > zenlith::Playlist::kPracticalLimit) std::abort();
    if (list.nestingDepth != 0) std::abort();
    for (int i = 0; i < list.count(); ++i) {
        if (list.entry(i).path().size() < 2) std::abort();
    }
    std::string text;
    for (int i = 0; i < list.count(); ++i) list.itemText(text, i, i % 2 == 0);

    const std::string outPath = workFolder() + "/out.m3u";
    checkSaved(list, list.save(outPath));
    zenlith::Playlist back(problems);
    back.checkFiles = false;
    back.load(outPath, false, false);

    // Read to be edited and saved unchanged beside itself, a list reads back
    // with the same name and entries.
    zenlith::Playlist edited(problems);
    edited.checkFiles = false;
    edited.load(listPath, false, false);
    const std::string copyPath = workFolder() + "/copy.lst";
    if (!checkSaved(edited, edited.save(copyPath))) return 0;
    zenlith::Playlist copy(problems);
    copy.checkFiles = false;
    copy.load(copyPath, false, false);
    if (copy.count() != edited.count() || copy.name() != edited.name()) std::abort();
    for (int i = 0; i < copy.count(); ++i) {
        if (copy.entry(i).path() != edited.entry(i).path()) std::abort();
    }
    return 0;
}
