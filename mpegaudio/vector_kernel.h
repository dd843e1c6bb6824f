#pragma once

namespace zenlith {

// The instructions a vectorized routine of the decoder runs on. Every kind
// gives the same values bit for bit; the best one the processor has is
// chosen once at start-up.
enum class VectorKernel { Scalar, Sse2, Avx2 };

bool supportsKernel(VectorKernel kernel);
// AVX2 where the processor has it, else SSE2 (the x86-64 baseline).
VectorKernel bestKernel();

}  // namespace zenlith
