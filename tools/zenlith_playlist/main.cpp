// zenlith-playlist: the playlist editor where there is no dialog. Each
// editing command runs the editor's own operation on the list and saves it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "mpegaudio/file_byte_source.h"
#include "mpegaudio/track_tags.h"
#include "platform/os_file.h"
#include "platform/path_style.h"
#include "playlist/file_names.h"
#include "playlist/expanded_playlist.h"
#include "playlist/list_file_parser.h"
#include "playlist/list_paths.h"
#include "playlist/playlist_editor.h"
#include "playlist/playlist_messages.h"
#include "playlist/playlist_save_flow.h"
#include "tools/zenlith_playlist/terminal_message_box.h"
#include "zenlith_version.h"

namespace zenlith {
namespace {

constexpr const char* kUsage =
    "usage: zenlith-playlist [--yes | --no] LIST COMMAND [ARGUMENT...]\n"
    "\n"
    "LIST is a .lst, .txt, .m3u, .m3u8 or .pls file.\n"
    "\n"
    "  show            the rows as the editor shows them, with titles and fields, and\n"
    "                  the artist and title that each file's tags give\n"
    "  expand          the play order, nested lists expanded, as the player builds it\n"
    "  add FILE...     add files at the end\n"
    "  insert-cd [AT]  insert a CD track before row AT (at the end without AT)\n"
    "  remove N...     remove rows\n"
    "  up N...         move rows up one place, as a block\n"
    "  down N...       move rows down one place, as a block\n"
    "  shuffle         put the rows in random order\n"
    "  name TEXT       set the list's name (an empty TEXT removes it)\n"
    "  clear           delete all rows (asks first)\n"
    "\n"
    "--yes / --no answer the questions; without them they are asked on the\n"
    "terminal, and answered No when there is none.\n"
    "--help prints this, --version the version.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "zenlith-playlist: %s\n", message.c_str());
    return 1;
}

// Without "." and ".." steps, so that the paths written into a list read
// back the same from any folder.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// The working list's problems: none while the list is read to be edited
// (an empty file is simply an empty list), the terminal's afterwards.
class WorkingListProblems final : public PlaylistProblems {
  public:
    explicit WorkingListProblems(PlaylistProblems& shown) : shown_(shown) {}
    bool entryRefused(std::string_view path) override {
        return quiet || shown_.entryRefused(path);
    }
    void nestingTooDeep() override {
        if (!quiet) shown_.nestingTooDeep();
    }
    void listUnreadable(std::string_view path) override {
        if (!quiet) shown_.listUnreadable(path);
    }

    bool quiet = true;

  private:
    PlaylistProblems& shown_;
};

// The tool saves to LIST itself and has no player, dialog or settings.
class NoPlayer final : public PlaylistEditorHost {
  public:
    void setPlaylistActive() override {}
    bool playlistActive() const override { return false; }
    void loadConfiguredPlaylist() override {}
};
class NoSaveDialog final : public SaveFileDialog {
  public:
    SaveDialogOutcome show(WindowHandle, const SaveFileDialogOptions&, PathBuffer&) override {
        return SaveDialogOutcome::Cancelled;
    }
};
class NoSettings final : public PlaylistSettingWriter {
  public:
    Result savePlaylistSetting(std::string_view) override { return Result::NotWritten; }
};

// The artist and title the file's tags give, where they give a title.
void printTags(const std::string& path) {
    if (isUrl(path)) return;
    FileByteSource file;
    if (file.open(path.c_str()) != os::OpenFailure::None) return;
    const TrackTags tags = readTrackTags(file);
    if (!tags.title.empty()) std::printf("    tags: %s\n", trackName(tags, path).c_str());
}

// A row as the editor shows it, with the fields the row does not show.
void printRow(const Playlist& list, int index) {
    std::string row;
    list.itemText(row, index, true);
    const PlaylistEntry& entry = list.entry(index);
    const char* mark = "";
    if (isUrl(entry.path())) {
        mark = "  (a stream: not played)";
    } else if (!isAcceptableEntry(entry.path())) {
        mark = "  (not found)";
    }
    std::printf("%s%s\n", row.c_str(), mark);
    if (entry.path() != fileNamePart(entry.path())) {
        std::printf("    path: %s\n", entry.path().c_str());
    }
    if (!entry.shownTitle().empty()) std::printf("    title: %s\n", entry.shownTitle().c_str());
    printTags(entry.path());
    if (!entry.lPath().empty()) std::printf("    l: %s\n", entry.lPath().c_str());
    if (!entry.iPath().empty()) std::printf("    i: %s\n", entry.iPath().c_str());
    if (entry.fValue != 1.0f) std::printf("    f: %g\n", static_cast<double>(entry.fValue));
}

// One entry of the play order: its number and full path.
void printPlayed(const Playlist& list, int index) {
    const PlaylistEntry& entry = list.entry(index);
    std::printf("%d. %s\n", index + 1, entry.path().c_str());
    if (!entry.shownTitle().empty()) std::printf("    title: %s\n", entry.shownTitle().c_str());
}

void printList(const Playlist& list, void (*print)(const Playlist&, int)) {
    if (list.hasName()) std::printf("name: %s\n", list.name().c_str());
    for (int i = 0; i < list.count(); ++i) print(list, i);
}

// Rows given as 1-based numbers; false with a message for any other text.
bool parseRows(const std::vector<std::string>& args, int rowCount, std::vector<int>& rows,
               std::string& error) {
    for (const std::string& arg : args) {
        char* end = nullptr;
        const long row = std::strtol(arg.c_str(), &end, 10);
        if (arg.empty() || *end != '\0' || row < 1 || row > rowCount) {
            error = "no row " + arg + " (the list has " + std::to_string(rowCount) + ")";
            return false;
        }
        rows.push_back(static_cast<int>(row) - 1);
    }
    return true;
}

// The entries' identities and the name: what a command may change.
struct Snapshot {
    std::vector<const PlaylistEntry*> entries;
    std::string name;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Playlist& list) {
    Snapshot s;
    for (int i = 0; i < list.count(); ++i) s.entries.push_back(&list.entry(i));
    s.name = list.name();
    return s;
}

// A file with NUL bytes is no list, whatever its name says: neither shown
// (its rows would be the bytes) nor edited.
bool holdsBinary(const std::string& listPath) {
    ListFileParser probe;
    return probe.open(listPath) && probe.reader().containsNul();
}

// One line for the entries a list could not hold.
void sayDropped(const std::string& listPath, int held, const char* where, int dropped) {
    if (dropped == 0) return;
    std::fprintf(stderr,
                 "zenlith-playlist: %s holds more entries than a list takes: %d %s, %d more "
                 "were left out\n",
                 listPath.c_str(), held, where, dropped);
}

int show(const std::string& listPath, PlaylistProblems& problems) {
    Playlist list(problems);
    list.checkFiles = false;  // show every entry, found or not
    if (list.load(listPath, false, false) == 0 && !list.hasName()) return 1;
    printList(list, printRow);
    sayDropped(listPath, list.count(), "shown", list.droppedEntries());
    return 0;
}

int expand(const std::string& listPath, PlaylistProblems& problems) {
    Playlist loaded(problems);
    ExpandedPlaylist active(problems);
    if (loaded.load(listPath, false, false) == 0) return 1;
    active.buildFrom(loaded);
    printList(active, printPlayed);
    sayDropped(listPath, active.count(), "in the play order",
               loaded.droppedEntries() + active.droppedEntries());
    if (active.count() == 0) return fail(listPath + " gave nothing to play");
    return 0;
}

// A name that a line of a list file cannot hold: saving the list would break
// it into lines of other names, or lose the name's end.
bool lineCannotHold(std::string_view text, bool isPath) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return true;
    return isPath && !text.empty() && (text.back() == ' ' || text.back() == '\t');
}

// Reads LIST into the editor's working list; a missing LIST is a new list.
// A file that saving would not write back whole is refused and never touched:
// one longer than a list holds, one with a line no path can be, and one that
// has content but gave nothing the editor understands.
bool readListToEdit(const std::string& listPath, Playlist& working, std::string& error) {
    if (os::fileKind(listPath.c_str()) == os::FileKind::Missing) return true;
    ListFileParser probe;
    if (!probe.open(listPath)) {
        error = "cannot read " + listPath;
        return false;
    }
    const std::string_view folder = listFolder(listPath);
    int entryLines = 0;
    bool content = false;
    bool pathTooLong = false;
    ListItem item;
    while (probe.next(item)) {
        if (item.kind != ListItem::Kind::Ignored &&
            item.line.find_first_not_of(" \t") != std::string_view::npos) {
            content = true;
        }
        if (item.kind != ListItem::Kind::Entry) continue;
        ++entryLines;
        if (resolveListPath(item.text, folder).size() > os::kMaxPathLength) pathTooLong = true;
    }
    if (probe.cutLines() > 0) {
        error = listPath + " has a line longer than " +
                std::to_string(ListFileReader::kMaxLineLength) +
                " characters; editing it would cut it";
        return false;
    }
    if (pathTooLong) {
        error = listPath + " names a path longer than " + std::to_string(os::kMaxPathLength) +
                " characters, which no file can have; editing it would drop it";
        return false;
    }
    // A list reads at most 1023 entries; saving a longer one would lose the rest.
    if (entryLines > Playlist::kPracticalLimit) {
        error = listPath + " holds more than " + std::to_string(Playlist::kPracticalLimit) +
                " entries; editing it would drop the rest";
        return false;
    }
    // Entries of files not at hand stay in the list: nothing is lost by editing.
    working.checkFiles = false;
    working.load(listPath, false, false);
    working.checkFiles = true;
    if (working.count() == 0 && !working.hasName() && content) {
        error = listPath + " gave no entries; editing it would replace what it holds";
        return false;
    }
    return true;
}

int run(const std::string& listPath, const std::string& command,
        const std::vector<std::string>& args, MessageBoxService& messages) {
    if (os::fileKind(listPath.c_str()) == os::FileKind::Directory) {
        return fail(listPath + " is a folder, not a list file");
    }
    if (!isPlaylistFileName(listPath)) {
        return fail(listPath + " is not a list file (.lst, .txt, .m3u, .m3u8 or .pls)");
    }
    if (holdsBinary(listPath)) return fail(listPath + " is not a list file: it holds binary data");
    PlaylistMessages shown(messages);
    if (command == "show" && args.empty()) return show(listPath, shown);
    if (command == "expand" && args.empty()) return expand(listPath, shown);

    WorkingListProblems workingProblems(shown);
    Playlist working(workingProblems);
    ExpandedPlaylist active(shown);
    std::string error;
    if (!readListToEdit(listPath, working, error)) return fail(error);
    workingProblems.quiet = false;

    NoPlayer player;
    NoSaveDialog dialog;
    NoSettings settings;
    PlaylistSaveFlow saveFlow(dialog, settings);
    PlaylistEditorMessages prompts(messages);
    PlaylistEditor editor(working, active, player, saveFlow, prompts);
    editor.start();
    const Snapshot before = snapshot(working);
    std::vector<int> rows;
    int status = 0;

    if (command == "add" && !args.empty()) {
        bool refused = false;
        for (const std::string& arg : args) {
            if (!lineCannotHold(arg, true)) continue;
            std::fprintf(stderr,
                         "zenlith-playlist: \"%s\": a list file cannot hold a name with a line "
                         "break or a blank at its end\n",
                         arg.c_str());
            refused = true;
        }
        if (refused) return fail("nothing added; the list is as it was");
        std::vector<std::string> paths;
        for (const std::string& arg : args) {
            std::string path = absolutePath(arg);
            if (path.size() > PlaylistEditor::kMaxDroppedPathLength) {
                std::fprintf(stderr, "zenlith-playlist: %s: path longer than %zu characters\n",
                             arg.c_str(), PlaylistEditor::kMaxDroppedPathLength);
                status = 1;
                continue;
            }
            paths.push_back(std::move(path));
        }
        const int countBefore = working.count();
        editor.drop(paths, -1);
        const int added = working.count() - countBefore;
        if (added < static_cast<int>(args.size())) {
            std::fprintf(stderr, "zenlith-playlist: added %d of %zu files\n", added, args.size());
            status = 1;
        }
    } else if (command == "insert-cd" && args.size() <= 1) {
        if (!args.empty()) {
            if (!parseRows(args, editor.rowCount() + 1, rows, error)) return fail(error);
            editor.selectOnly(rows);
        }
        if (working.count() >= Playlist::kPracticalLimit) return fail("the list is full");
        editor.insertCdTrack();
    } else if ((command == "remove" || command == "up" || command == "down") && !args.empty()) {
        if (!parseRows(args, editor.rowCount(), rows, error)) return fail(error);
        editor.selectOnly(rows);
        if (command == "remove") editor.removeSelected();
        if (command == "up") editor.moveSelectedUp();
        if (command == "down") editor.moveSelectedDown();
        if (snapshot(working) == before) std::fputs("zenlith-playlist: nothing moved\n", stderr);
    } else if (command == "shuffle" && args.empty()) {
        editor.randomize();
    } else if (command == "name" && args.size() == 1) {
        if (lineCannotHold(args[0], false)) {
            return fail("a list's name cannot hold a line break; the list is as it was");
        }
        working.setName(args[0]);
    } else if (command == "clear" && args.empty()) {
        editor.deleteAll();
    } else {
        std::fputs(kUsage, stderr);
        return 1;
    }

    if (snapshot(working) == before) return status;
    if (const ListSaveError failed = working.save(listPath)) {
        messages.show(nullptr, "Could not save list.", "Warning", MessageButtons::Ok,
                      MessageIcon::Stop);
        return fail(failed.reason + "; the list is as it was");
    }
    return status;
}

}  // namespace
}  // namespace zenlith

int main(int argc, char** argv) {
    using zenlith::TerminalMessageBox;
    TerminalMessageBox::Answer answer = TerminalMessageBox::Answer::Ask;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--yes") {
            answer = TerminalMessageBox::Answer::Yes;
        } else if (arg == "--no") {
            answer = TerminalMessageBox::Answer::No;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(zenlith::kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("zenlith-playlist %s\n", zenlith::kVersion);
            return 0;
        } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            // No list file or command starts with two dashes: a mistyped option.
            std::fprintf(stderr, "zenlith-playlist: unknown option \"%s\"\n%s", argv[i],
                         zenlith::kUsage);
            return 2;
        } else {
            words.emplace_back(arg);
        }
    }
    if (words.size() < 2) {
        std::fputs(zenlith::kUsage, stderr);
        return 1;
    }
    TerminalMessageBox messages(answer);
    const std::string listPath = zenlith::absolutePath(words[0]);
    const std::vector<std::string> args(words.begin() + 2, words.end());
    return zenlith::run(listPath, words[1], args, messages);
}
