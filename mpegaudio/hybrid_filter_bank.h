#pragma once

#include "mpegaudio/vector_kernel.h"

namespace zenlith {

// One channel's Layer III hybrid filter bank after requantization, stereo
// processing and reordering: alias reduction, the inverse transforms of the
// 32 subbands with their windows, overlap-add with the previous granule and
// the frequency inversion of the odd subbands. The transforms run on several
// subbands at once, a subband a lane. Used by the thread that decodes the file.
class HybridFilterBank {
public:
    using Kernel = VectorKernel;

    // Lines of one granule, 18 per subband, subband b from line 18 b on. The
    // transforms read a few floats past the last line (kPadding), whose
    // values do not matter.
    static constexpr unsigned kPadding = 8;
    using Lines = float[576 + kPadding];

    // How the subbands of a granule are transformed: subbands below
    // firstShort by the long transform with the window of longType (0, 1 or
    // 3), but the long subbands of a mixed granule with that of type 0; the
    // others by three short transforms each. Long blocks have firstShort 32,
    // short blocks 0 and mixed short blocks 2 (4 at 8 kHz, whose long
    // scale-factor bands reach line 72). Alias reduction applies between the
    // long subbands.
    struct Blocks {
        unsigned longType;
        unsigned firstShort;
        bool mixed;
    };
    // The subbands of a mixed granule that take the window of type 0: those
    // below the short ones, or subbands 0 and 1 when none is short.
    static constexpr unsigned mixedLongSubbands(Blocks blocks) {
        return blocks.firstShort < 32 ? blocks.firstShort : 2;
    }

    HybridFilterBank();
    explicit HybridFilterBank(Kernel kernel);

    // Transforms one granule into 18 slots: lines are changed in place by
    // the alias reduction; slot k holds subband b at slots[k][b].
    void process(Lines& lines, Blocks blocks, float (*slots)[32]);

    Kernel kernel() const { return kernel_; }

private:
    // Second halves of the last transforms, laid out as the output; the
    // first granule joins silence.
    alignas(32) float overlap_[18][32] = {};
    Kernel kernel_;
};

}  // namespace zenlith
