// Prints how long reading a full list file, expanding eight nested levels of
// lists and reading a list of 100 000 lines take. Figures only; nothing here fails on a slow
// machine.

#include <cstdio>
#include <string>

#include "playlist/expanded_playlist.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist.h"
#include "tests/playlist/playlist_test_files.h"
#include "tests/support/best_time.h"
#include "tests/support/recording_message_box.h"

int main() {
    using namespace zenlith;
    testing::TempFolder folder;
    testing::RecordingMessageBox messages;
    PlaylistMessages problems{messages};

    // 1023 entries of files that exist, each with a title.
    std::string content = "#n Benchmark\r\n";
    for (int i = 0; i < Playlist::kPracticalLimit; ++i) {
        std::string name = "song";
        name += std::to_string(i);
        name += ".mp3";
        folder.write(name, "x");
        content += "%BASE_DIR%/" + name + "\r\n#a Title " + std::to_string(i) + "\r\n\r\n";
    }
    const std::string full = folder.write("full.lst", content);
    Playlist list(problems);
    const double checked = testing::bestMilliseconds(20, [&] { list.load(full, false, false); });
    list.checkFiles = false;
    const double unchecked = testing::bestMilliseconds(20, [&] { list.load(full, false, false); });
    std::printf("read a %d-entry list: %.3f ms with the file test, %.3f ms without\n", list.count(),
                checked, unchecked);

    // Eight nested levels, 120 entries each, each level naming the next.
    for (int level = 1; level <= 8; ++level) {
        std::string text;
        for (int i = 0; i < 120; ++i) text += "%BASE_DIR%/song" + std::to_string(i) + ".mp3\r\n";
        if (level < 8) text += "%BASE_DIR%/level" + std::to_string(level + 1) + ".lst\r\n";
        folder.write("level" + std::to_string(level) + ".lst", text);
    }
    Playlist top(problems);
    top.appendPath(folder.file("level1.lst"));
    top.checkFiles = true;
    ExpandedPlaylist active(problems);
    active.buildFrom(top);  // the first build takes over the file test for the next
    const double expanded = testing::bestMilliseconds(20, [&] { active.buildFrom(top); });
    std::printf("expand 8 nested levels into %d entries: %.3f ms with the file test\n",
                active.count(), expanded);
    // 100 000 lines, of which a list holds 1023: the rest is read for the
    // count of what was left out.
    std::string huge;
    for (int i = 0; i < 100000; ++i) {
        huge += "%BASE_DIR%/song" + std::to_string(i % Playlist::kPracticalLimit) + ".mp3\r\n\r\n";
    }
    const std::string hugeList = folder.write("huge.lst", huge);
    Playlist shown(problems);
    shown.checkFiles = false;
    const double read = testing::bestMilliseconds(5, [&] { shown.load(hugeList, false, false); });
    Playlist loaded(problems);
    ExpandedPlaylist order(problems);
    const double played = testing::bestMilliseconds(5, [&] {
        loaded.load(hugeList, false, false);
        order.buildFrom(loaded);
    });
    std::printf(
        "read a list of 100000 lines (%zu bytes): %.3f ms (%d entries, %d left out); "
        "with the file test and the play order: %.3f ms\n",
        huge.size(), read, shown.count(), shown.droppedEntries(), played);

    std::printf("messages shown: %zu\n", messages.shown.size());
    return messages.shown.empty() ? 0 : 1;
}
