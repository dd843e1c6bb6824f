// device_pcm OUTPUT FILE...: writes what a wave-out device receives when the
// player plays the MPEG audio files in order, for the saver's music test.
#include <cstdio>
#include <fstream>
#include <vector>

#include "tests/player/player_doubles.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: device_pcm OUTPUT FILE...\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    for (int i = 2; i < argc; ++i) {
        const std::vector<std::uint8_t> pcm = zenlith::testing::devicePcm(argv[i]);
        if (pcm.empty()) {
            std::fprintf(stderr, "device_pcm: nothing decoded from %s\n", argv[i]);
            return 1;
        }
        out.write(reinterpret_cast<const char*>(pcm.data()),
                  static_cast<std::streamsize>(pcm.size()));
    }
    return out ? 0 : 1;
}
