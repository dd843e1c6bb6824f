// Fuzz target: any bytes as an MPEG audio file, tags and all, through the
// whole decode path, gapless trimming included.
#include <cstddef>
#include <cstdint>

#include "mpegaudio/file_decoder.h"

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
    if (decoder.open(source) == zenlith::StreamError::None) {
        DiscardingSink sink;
        decoder.decodeInto(sink);
    }
    return 0;
}
