// Fuzz target: any bytes as an MPEG audio file, tags and all, through the
// whole decode path, gapless trimming and every part of a joined file
// included, and through the reading of the tags' titles.
#include <cstddef>
#include <cstdint>

#include "mpegaudio/file_decoder.h"
#include "mpegaudio/track_tags.h"

namespace {

class DiscardingSink final : public zenlith::PcmSink {
public:
    void putSample(int channel, int) override { ++count[channel & 1]; }
    void endFrame() override {}
    void setStopping() override {}
    std::uint64_t count[2] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zenlith::MemoryByteSource source(data, size);
    zenlith::FileDecoder decoder;
    zenlith::StreamError opened = decoder.open(source);
    // A bounded number of parts: each begins after the last one's first frame.
    for (int part = 0; part < 64 && opened == zenlith::StreamError::None; ++part) {
        DiscardingSink sink;
        decoder.decodeInto(sink);
        opened = decoder.hasNextPart() ? decoder.openNextPart() : zenlith::StreamError::NoAudio;
    }
    zenlith::readTrackTags(source);
    return 0;
}
