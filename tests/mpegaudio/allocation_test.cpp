// Decoding allocates only when a file starts, never per frame, and holds as
// much memory for a long stream as for a short one: the count of allocations
// and the most bytes held at once are the same for both.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "mpegaudio/file_decoder.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<long> allocations{0};
std::atomic<long> bytesHeld{0};
std::atomic<long> mostBytesHeld{0};

// Each block carries its size and its distance from the start of what
// malloc gave, just before the address handed out. The decoder's classes
// with vector members are over-aligned: the aligned forms count too.
struct BlockInfo {
    std::size_t size;
    std::size_t offset;
};
constexpr std::size_t kInfoRoom = 16;
static_assert(sizeof(BlockInfo) <= kInfoRoom);

void* allocate(std::size_t size, std::size_t alignment) {
    alignment = std::max(alignment, kInfoRoom);
    const std::size_t offset = alignment;
    const std::size_t total = (offset + size + alignment - 1) / alignment * alignment;
    void* base = alignment <= alignof(std::max_align_t) ? std::malloc(total)
                                                        : std::aligned_alloc(alignment, total);
    if (!base) throw std::bad_alloc();
    auto* block = static_cast<unsigned char*>(base) + offset;
    *reinterpret_cast<BlockInfo*>(block - kInfoRoom) = {size, offset};
    allocations.fetch_add(1, std::memory_order_relaxed);
    const long held = bytesHeld.fetch_add(static_cast<long>(size)) + static_cast<long>(size);
    long most = mostBytesHeld.load();
    while (held > most && !mostBytesHeld.compare_exchange_weak(most, held)) {
    }
    return block;
}

void release(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p);
    const BlockInfo info = *reinterpret_cast<const BlockInfo*>(block - kInfoRoom);
    bytesHeld.fetch_sub(static_cast<long>(info.size));
    std::free(block - info.offset);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }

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
    long mostBytes;  // above what was held before the decoder was made
    long frames;
};

DecodeRun decode(const std::string& path) {
    const long before = allocations.load();
    const long heldBefore = bytesHeld.load();
    mostBytesHeld.store(heldBefore);
    CountingSink sink;
    {
        FileDecoder decoder;
        EXPECT_EQ(decoder.open(path.c_str()), StreamError::None);
        decoder.decodeInto(sink);
    }
    return {allocations.load() - before, mostBytesHeld.load() - heldBefore, sink.frames};
}

TEST(DecoderMemory, AllocationsAndMemoryDoNotGrowWithTheStream) {
    struct Case {
        const char* name;
        std::vector<const char*> streams;  // joined into one file
    };
    const Case cases[] = {
        {"Layer III", {"l3-hecommon"}},
        {"Layer III, half rate", {"M2L3_compl24"}},
        {"Layer II", {"l2-fl14"}},
        {"Layer I", {"l1-fl2"}},
        // Each join is a change of layer, with a new reservoir after it.
        {"Layer II and III in turn", {"l2-fl11", "l3-hecommon"}},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> once;
        for (const char* stream : c.streams) {
            const std::vector<unsigned char> bytes =
                testing::readFileBytes(testing::testDataPath(std::string("conformance/") + stream + ".bit"));
            once.insert(once.end(), bytes.begin(), bytes.end());
        }
        // The same stream four times over decodes as one long stream; the
        // names are as long as each other.
        std::vector<unsigned char> repeated;
        for (int i = 0; i < 4; ++i) repeated.insert(repeated.end(), once.begin(), once.end());
        const DecodeRun shortRun = decode(dir.write("once.bit", once));
        const DecodeRun longRun = decode(dir.write("four.bit", repeated));
        std::printf("%-26s %ld allocations, at most %ld bytes held\n", c.name, shortRun.allocations,
                    shortRun.mostBytes);
        ASSERT_GE(longRun.frames, 4 * shortRun.frames);
        EXPECT_GT(shortRun.allocations, 0);  // the counting sees the decoder's own
        EXPECT_EQ(shortRun.allocations, longRun.allocations);
        EXPECT_EQ(shortRun.mostBytes, longRun.mostBytes);
    }
}

}  // namespace
}  // namespace zenlith
