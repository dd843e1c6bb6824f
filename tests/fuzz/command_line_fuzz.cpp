// Any bytes as a Windows command line and as Linux arguments (split at NUL):
// parsing never reads past its text, and a parse that succeeds applies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/saver_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zenlith;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CommandLine::parse(text.c_str());

    std::vector<std::string> words{"zenlith2"};
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    SaverOptions options;
    const char* environment = words.size() > 2 ? words[1].c_str() : nullptr;
    if (!SaverOptions::parse(static_cast<int>(argv.size()), argv.data(), environment, options)) {
        SaverSettings settings;
        PlaylistPath playlist{};
        options.applyTo(settings, playlist);
        if (options.playlist && playlist != *options.playlist) __builtin_trap();
    }
    return 0;
}
