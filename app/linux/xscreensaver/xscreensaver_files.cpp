// zenlith2's hack description for XScreenSaver (its settings panel) and the
// option lists of its manual page, made from the settings catalogue at build
// time, so that the panel, the manual and the command line cannot drift apart.
//
// usage: zenlith2-xscreensaver-files MANUAL_TEMPLATE XML_OUT MANUAL_OUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_style.h"
#include "settings/setting_catalogue.h"

namespace zenlith {
namespace {

// The panel's layout: rows (';') of columns ('|') of settings by option;
// "fps" is XScreenSaver's own frame counter. A setting the layout does not
// place comes at the end, a row of its own.
constexpr std::string_view kPanelLayout =
    "background show-background random-background | big-stars trails move-random;"
    "small-stars speed; music repeat; playlist; delay fps";

constexpr const char* kPanelDescription =
    "A textured background, still or a tunnel to fly through, hundreds of\n"
    "drifting, twinkling stars and big glowing star discs that glide, pulse and\n"
    "leave trails; music from a playlist of MP3 files while it runs.\n"
    "\n"
    "Runs started by XScreenSaver take their settings from this panel alone:\n"
    "what it leaves at its default is the default, whatever the settings file of\n"
    "\"zenlith2 --set\" holds (full-screen runs of \"zenlith2 /s\" and its window\n"
    "read that file).";

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) end = text.size();
        std::string part(text.substr(begin, end - begin));
        const std::size_t first = part.find_first_not_of(' ');
        const std::size_t last = part.find_last_not_of(' ');
        part = first == std::string::npos ? "" : part.substr(first, last - first + 1);
        if (!part.empty()) parts.push_back(part);
        begin = end + 1;
    }
    return parts;
}

// Text for an attribute (quoted) or for an element's content.
std::string xmlText(std::string_view text, bool attribute = true) {
    std::string escaped;
    for (const char c : text) {
        if (c == '"' && !attribute) {
            escaped += c;
            continue;
        }
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A panel id from a label or an option: its letters and digits in lower case.
std::string panelId(std::string_view text) {
    std::string id;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z') id += static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) id += c;
    }
    return id;
}

// The widget of one setting. The panel puts nothing on the command line for
// a control at its default, so each default is the built-in one: a run of
// XScreenSaver's starts from those and never reads the settings file, and
// every control works both ways.
std::string widget(const SettingDescription& s, const std::string& indent) {
    const std::string id = panelId(s.option);
    const std::string option = std::string("-") + s.option;
    const PanelControl& panel = s.panel;
    std::ostringstream out;
    switch (panel.kind) {
        case PanelKind::Boolean:
            out << indent << "<boolean id=\"" << id << "\" _label=\"" << xmlText(panel.label)
                << "\" "
                << (s.defaultValue != 0 ? "arg-unset=\"-no-" + std::string(s.option)
                                        : "arg-set=\"" + option)
                << "\"/>\n";
            break;
        case PanelKind::Slider:
        case PanelKind::SpinButton:
            out << indent << "<number id=\"" << id << "\" type=\""
                << (panel.kind == PanelKind::Slider ? "slider" : "spinbutton") << "\" arg=\""
                << option << " %\"\n"
                << indent << "        _label=\"" << xmlText(panel.label) << "\"";
            if (panel.lowLabel != nullptr)
                out << " _low-label=\"" << xmlText(panel.lowLabel) << "\"";
            if (panel.highLabel != nullptr) {
                out << " _high-label=\"" << xmlText(panel.highLabel) << "\"";
            }
            out << "\n"
                << indent << "        low=\"" << s.low << "\" high=\"" << s.high << "\" default=\""
                << s.defaultValue << "\"" << (panel.inverted ? " convert=\"invert\"" : "")
                << "/>\n";
            break;
        case PanelKind::Select:
            out << indent << "<select id=\"" << id << "\">\n";
            // The default first, without an argument: what the panel shows
            // when the command line names none.
            out << indent << "  <option id=\"" << panelId(panel.choices[s.defaultValue - s.low])
                << "\" _label=\"" << xmlText(panel.choices[s.defaultValue - s.low]) << "\"/>\n";
            for (std::size_t i = 0; i < panel.choices.size(); ++i) {
                const std::int32_t value = s.low + static_cast<std::int32_t>(i);
                if (value == s.defaultValue) continue;
                out << indent << "  <option id=\"" << panelId(panel.choices[i]) << "\" _label=\""
                    << xmlText(panel.choices[i]) << "\" arg-set=\"" << option << " " << value
                    << "\"/>\n";
            }
            out << indent << "</select>\n";
            break;
        case PanelKind::File:
            out << indent << "<file id=\"" << id << "\" _label=\"" << xmlText(panel.label)
                << "\" arg=\"" << option << " %\"/>\n";
            break;
        case PanelKind::None:
            break;
    }
    return out.str();
}

std::string item(const std::string& name, const std::string& indent, bool& known) {
    if (name == "fps") {
        known = true;
        return indent + "<boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"-fps\"/>\n";
    }
    const SettingDescription* setting = SettingCatalogue::find(name);
    known = setting != nullptr && name == setting->option && setting->panel.kind != PanelKind::None;
    return known ? widget(*setting, indent) : std::string();
}

bool hackDescription(std::string& xml, std::string& error) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n\n"
        << "<!-- Made from the settings catalogue (settings/setting_catalogue.h). -->\n"
        << "<screensaver name=\"zenlith2\" _label=\"Zenlith2 GL\" gl=\"yes\">\n\n"
        << "  <command arg=\"-root\"/>\n\n";
    std::vector<std::string> placed;
    for (const std::string& row : split(kPanelLayout, ';')) {
        const std::vector<std::string> columns = split(row, '|');
        const bool grouped = columns.size() > 1 || split(columns.front(), ' ').size() > 1;
        if (grouped) out << "  <hgroup>\n";
        for (const std::string& column : columns) {
            const std::vector<std::string> names = split(column, ' ');
            const bool stacked = columns.size() > 1;
            const std::string indent = stacked ? "      " : grouped ? "    " : "  ";
            if (stacked) out << "    <vgroup>\n";
            for (const std::string& name : names) {
                bool known = false;
                out << item(name, indent, known);
                if (!known) {
                    error = "the panel's layout names \"" + name + "\", which is no setting";
                    return false;
                }
                placed.push_back(name);
            }
            if (stacked) out << "    </vgroup>\n";
        }
        if (grouped) out << "  </hgroup>\n";
        out << "\n";
    }
    for (const SettingDescription& setting : SettingCatalogue::all()) {
        if (setting.panel.kind == PanelKind::None) continue;
        bool isPlaced = false;
        for (const std::string& name : placed) isPlaced = isPlaced || name == setting.option;
        if (!isPlaced) out << widget(setting, "  ") << "\n";
    }
    out << "  <_description>\n"
        << xmlText(kPanelDescription, false) << "\n  </_description>\n"
        << "</screensaver>\n";
    xml = out.str();
    return true;
}

// An option as the manual writes it: every '-' escaped.
std::string manOption(std::string_view option) {
    std::string text = "\\-";
    for (const char c : option) {
        if (c == '-') text += '\\';
        text += c;
    }
    return text;
}

std::string settingOptions() {
    std::ostringstream out;
    for (const SettingDescription& s : SettingCatalogue::all()) {
        out << ".TP\n";
        switch (s.kind) {
            case SettingKind::Flag:
                out << ".BR " << manOption(s.option) << " \", \" "
                    << manOption(std::string("no-") + s.option) << "\n";
                break;
            case SettingKind::Number:
                out << ".BI " << manOption(s.option) << " \" " << s.low << ".." << s.high << "\"\n";
                break;
            case SettingKind::Text:
                out << ".BI " << manOption(s.option) << " \" PATH\"\n";
                break;
        }
        out << s.description;
        const auto choices = s.panel.choices;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            out << (i == 0 ? " " : ", ") << s.low + static_cast<std::int32_t>(i) << " "
                << choices[i] << (i + 1 == choices.size() ? "." : "");
        }
        if (s.kind == SettingKind::Flag) {
            out << " Default: " << (s.defaultValue != 0 ? "on" : "off") << ".";
        } else if (s.kind == SettingKind::Number) {
            out << " Default: " << s.defaultValue << ".";
        }
        out << "\n";
    }
    return out.str();
}

std::string storedSettings() {
    std::ostringstream out;
    bool first = true;
    for (const SettingDescription& s : SettingCatalogue::all()) {
        if (s.storedName == nullptr) continue;
        out << (first ? "" : ",\n") << "\"" << s.storedName << "\" ";
        if (s.kind == SettingKind::Text) {
            out << "(a path of at most " << os::kMaxPathLength << " bytes)";
        } else {
            out << SettingCatalogue::dialogChoices(s);
        }
        first = false;
    }
    out << ".\n";
    return out.str();
}

bool manual(const std::string& templatePath, std::string& text, std::string& error) {
    std::ifstream in(templatePath);
    if (!in) {
        error = "cannot read " + templatePath;
        return false;
    }
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "@SETTING_OPTIONS@") {
            out << settingOptions();
        } else if (line == "@STORED_SETTINGS@") {
            out << storedSettings();
        } else {
            out << line << "\n";
        }
    }
    text = out.str();
    return true;
}

bool write(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) error = "cannot write " + path;
    return static_cast<bool>(out);
}

int run(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: zenlith2-xscreensaver-files MANUAL_TEMPLATE XML_OUT MANUAL_OUT\n",
                   stderr);
        return 2;
    }
    std::string xml;
    std::string man;
    std::string error;
    if (!hackDescription(xml, error) || !manual(argv[1], man, error) ||
        !write(argv[2], xml, error) || !write(argv[3], man, error)) {
        std::fprintf(stderr, "zenlith2-xscreensaver-files: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace zenlith

int main(int argc, char** argv) {
    return zenlith::run(argc, argv);
}
