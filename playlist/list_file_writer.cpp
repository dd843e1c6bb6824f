#include "playlist/list_file_writer.h"

#include <cstdio>

#include "playlist/file_names.h"
#include "playlist/list_paths.h"
#include "playlist/text_encoding.h"

namespace zenlith {

namespace {

// The kind written under path: the one the list was read in while the name
// stands for the same kind, the name's own otherwise (an extended M3U list
// saved under another M3U name stays extended).
ListFormat formatForSave(const ListFileLayout& layout, std::string_view path) {
    const ListFormat named = listFormatForName(path);
    if (!layout.fromFile) return named;
    if (named == layout.fileNameFormat) return layout.format;
    if (named == ListFormat::M3u && layout.format == ListFormat::ExtendedM3u) {
        return ListFormat::ExtendedM3u;
    }
    return named;
}

class ListWriter {
  public:
    ListWriter(const Playlist& list, std::string_view path)
        : list_(list),
          layout_(list.layout()),
          format_(formatForSave(list.layout(), path)),
          readFolder_(listFolder(path)),
          writeFolder_(writingFolder(path)),
          // Kept lines are in the syntax of their kind: "#" comments of the
          // saver's and M3U lists, keys of a .pls file.
          keepLines_((format_ == ListFormat::Pls) == (layout_.format == ListFormat::Pls)),
          lineEnd_(format_ == ListFormat::Zenlith || !layout_.fromFile ? "\r\n"
                                                                         : layout_.lineEnd) {}

    // The text, or false with the first text that a line cannot hold.
    bool text(std::string& out, std::string& problem) {
        if (format_ == ListFormat::Pls) {
            writePls();
        } else {
            writeLines();
        }
        problem = std::move(problem_);
        out = std::move(text_);
        return problem.empty();
    }

  private:
    void line(std::string_view content) {
        if (problem_.empty() && content.find_first_of("\r\n") != std::string_view::npos) {
            problem_.append("\"").append(content).append("\" holds a line break");
        }
        text_.append(content).append(lineEnd_);
    }

    // An entry's path: reading takes blanks at the line's end for padding
    // (a line kept as the file had it reads back as it did).
    void pathLine(std::string_view prefix, std::string_view path, bool kept = false) {
        if (problem_.empty() && !kept && !path.empty() &&
            (path.back() == ' ' || path.back() == '\t')) {
            problem_.append("\"").append(path).append("\" ends in a blank");
        }
        std::string text(prefix);
        text.append(path);
        line(text);
    }

    void lines(const std::vector<std::string>& kept) {
        if (!keepLines_) return;
        for (const std::string& content : kept) line(content);
    }

    // The path in the form of this kind; an entry that still names what its
    // line named keeps the line.
    std::string pathText(const PlaylistEntry& entry) const {
        if (!entry.sourceLine().empty() && (format_ != ListFormat::Zenlith || list_.useBaseDir) &&
            resolveListPath(entry.sourceLine(), readFolder_) == entry.path()) {
            return entry.sourceLine();
        }
        return relativeText(entry.path());
    }

    std::string relativeText(std::string_view path) const {
        std::string out;
        if (format_ == ListFormat::Zenlith) {
            if (list_.useBaseDir) {
                appendBaseDirForm(out, path, writeFolder_);
            } else {
                out.assign(path);
            }
        } else {
            appendRelativeForm(out, path, writeFolder_);
            // A name that would read as a comment, or lose its blanks, is
            // written whole.
            if (!out.empty() && (out[0] == '#' || out[0] == ' ' || out[0] == '\t')) out.assign(path);
        }
        return out;
    }

    void nameLine() {
        if (!list_.hasName()) return;
        // The name's line as the file had it, while the kind is the same.
        std::string prefix = layout_.namePrefix;
        if (prefix.empty() || format_ != layout_.format) {
            prefix = format_ == ListFormat::ExtendedM3u ? "#PLAYLIST:" : "#n ";
        }
        line(prefix + list_.name());
    }

    void writeLines() {
        // The name where its line stood; first, or after "#EXTM3U", when it
        // had none.
        const std::vector<std::string> noLines;
        const std::vector<std::string>& header = keepLines_ ? layout_.headerLines : noLines;
        std::size_t nameAt = 0;
        if (keepLines_ && layout_.nameLine >= 0) {
            nameAt = std::min(static_cast<std::size_t>(layout_.nameLine), header.size());
        } else if (!header.empty() && startsWithIgnoreCase(header[0], "#EXTM3U")) {
            nameAt = 1;
        }
        if (format_ == ListFormat::ExtendedM3u && (header.empty() ||
                                                    !startsWithIgnoreCase(header[0], "#EXTM3U"))) {
            line("#EXTM3U");
        }
        for (std::size_t i = 0; i <= header.size(); ++i) {
            if (i == nameAt) nameLine();
            // The saver's own lists do not begin as M3U lists do, or they
            // would read back as M3U lists.
            if (i < header.size() &&
                !(format_ == ListFormat::Zenlith && startsWithIgnoreCase(header[i], "#EXTM3U"))) {
                line(header[i]);
            }
        }
        for (int i = 0; i < list_.count(); ++i) {
            const PlaylistEntry& entry = list_.entry(i);
            lines(entry.leadingLines);
            std::string path = pathText(entry);
            // A list that begins with "[playlist]" reads as a .pls list: a
            // first entry of that name is written whole.
            if (text_.empty() && equalsIgnoreCase(trimBlanks(path), "[playlist]")) {
                path = entry.path();
            }
            pathLine("", path, path == entry.sourceLine());
            if (entry.hasTitle()) line("#a " + entry.title());
            if (!entry.lPath().empty()) pathLine("#l ", relativeText(entry.lPath()));
            if (!entry.iPath().empty()) pathLine("#i ", relativeText(entry.iPath()));
            if (entry.fValue != 1.0f) {
                char number[32];
                std::snprintf(number, sizeof number, "%g", static_cast<double>(entry.fValue));
                line(std::string("#f ") + number);
            }
            if (format_ == ListFormat::Zenlith) line("");
        }
        lines(layout_.trailingLines);
    }

    void writePls() {
        line("[playlist]");
        lines(layout_.headerLines);
        for (int i = 0; i < list_.count(); ++i) {
            const PlaylistEntry& entry = list_.entry(i);
            const std::string number = std::to_string(i + 1);
            const std::string path = pathText(entry);
            pathLine("File" + number + "=", path, path == entry.sourceLine());
            if (!entry.shownTitle().empty()) line("Title" + number + "=" + entry.shownTitle());
            if (!entry.listLength().empty()) line("Length" + number + "=" + entry.listLength());
        }
        line("NumberOfEntries=" + std::to_string(list_.count()));
        line("Version=2");
        lines(layout_.trailingLines);
    }

    const Playlist& list_;
    const ListFileLayout& layout_;
    const ListFormat format_;
    const std::string_view readFolder_;
    const std::string_view writeFolder_;
    const bool keepLines_;
    const std::string_view lineEnd_;
    std::string text_;
    std::string problem_;  // the first text a line cannot hold
};

}  // namespace

bool listFileBytes(const Playlist& list, std::string_view path, std::string& bytes,
                   std::string& problem) {
    std::string text;
    if (!ListWriter(list, path).text(text, problem)) return false;
    const ListFileLayout& layout = list.layout();
    // A list read in the system code page stays in it, so that the player
    // that wrote it still reads it; one whose new names that code page cannot
    // spell becomes UTF-8, marked as such. So does one whose bytes would read
    // back as UTF-8, as the reader takes them: valid UTF-8 throughout, or
    // beginning with the UTF-8 mark. The reader takes one mark away, so a
    // text that begins with the mark's character gets a mark before it.
    // A name that is not UTF-8 keeps its bytes where the reader takes the
    // file for UTF-8 without judging it: with the mark, or named .m3u8.
    const bool m3u8 = endsWithIgnoreCase(path, ".m3u8");
    bool mark = (layout.fromFile && layout.byteOrderMark) || text.starts_with(kUtf8ByteOrderMark) ||
                (!m3u8 && !isValidUtf8(text));
    if (layout.fromFile && layout.encoding == TextEncoding::Ansi && !m3u8) {
        if (encodeText(text, TextEncoding::Ansi, bytes) && !isValidUtf8(bytes) &&
            !bytes.starts_with(kUtf8ByteOrderMark)) {
            return true;
        }
        mark = true;
    }
    bytes.clear();
    if (mark) bytes.append(kUtf8ByteOrderMark);
    bytes.append(text);
    return true;
}

}  // namespace zenlith
