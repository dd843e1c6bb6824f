/*
 * Tests the processor for AVX2, the one kernel that is not taken for granted.
 */
#include "mpegaudio/vector_kernel.h"

namespace zenlith {

bool supportsKernel(VectorKernel kernel) {
    if (kernel != VectorKernel::Avx2) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

VectorKernel bestKernel() {
    // Initialized on the first call; later calls reuse the answer.
    static const VectorKernel best =
        supportsKernel(VectorKernel::Avx2) ? VectorKernel::Avx2 : VectorKernel::Sse2;
    return best;
}

}  // namespace zenlith
