// Fuzz target: any bytes as an MPEG audio file, through the whole decode path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mpegaudio/file_decoder.h"
#include "platform/message_box.h"

namespace {

class SilentMessages final : public zenlith::MessageBoxService {
public:
    zenlith::MessageResult show(zenlith::WindowHandle, std::string_view, std::string_view,
                                zenlith::MessageButtons, zenlith::MessageIcon) override {
        return zenlith::MessageResult::Ok;
    }
};

class DiscardingSink final : public zenlith::PcmSink {
public:
    void putSample(int channel, int) override { ++count[channel & 1]; }
    void endFrame() override {}
    void setStopping() override {}
    std::uint64_t count[2] = {};
};

const std::string& scratchPath() {
    static const std::string path = "/tmp/zenlith-fuzz-" + std::to_string(getpid()) + ".bit";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    SilentMessages messages;
    zenlith::FileDecoder decoder(messages);
    if (decoder.open(scratchPath().c_str())) {
        DiscardingSink sink;
        decoder.decodeInto(sink);
    }
    return 0;
}
