// Decoding allocates only when a file starts or its layer changes, never per
// frame: the count is the same for a short and a long stream.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "tests/support/temp_dir.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zenlith {
namespace {

class CountingSink final : public PcmSink {
public:
    void putSample(int, int) override { ++samples; }
    void endFrame() override { ++frames; }
    void setStopping() override {}
    long samples = 0;
    long frames = 0;
};

struct DecodeRun {
    long allocations;
    long frames;
};

DecodeRun decode(const std::string& path) {
    FileDecoder decoder;
    EXPECT_EQ(decoder.open(path.c_str()), StreamError::None);
    CountingSink sink;
    const long before = allocations.load();
    decoder.decodeInto(sink);
    return {allocations.load() - before, sink.frames};
}

TEST(DecoderMemory, AllocationsDoNotGrowWithTheStream) {
    testing::TempDir dir;
    for (const char* stream : {"l3-hecommon.bit", "M2L3_compl24.bit", "l2-fl14.bit", "l1-fl2.bit"}) {
        SCOPED_TRACE(stream);
        const std::string path = testing::testDataPath(std::string("conformance/") + stream);
        // The same stream four times over decodes as one long stream.
        const std::vector<unsigned char> once = testing::readFileBytes(path);
        std::vector<unsigned char> repeated;
        for (int i = 0; i < 4; ++i) repeated.insert(repeated.end(), once.begin(), once.end());
        const DecodeRun shortRun = decode(path);
        const DecodeRun longRun = decode(dir.write("long.bit", repeated));
        ASSERT_LT(shortRun.frames, longRun.frames);
        EXPECT_EQ(shortRun.allocations, longRun.allocations);
    }
}

}  // namespace
}  // namespace zenlith
