#pragma once

// Marks a hot function to be compiled twice, for the baseline processor and
// for one with 256-bit vector units, the choice made once at start-up. Only
// where the toolchain supports it (ELF on x86-64) and not under sanitizers.
// Floating-point contraction is off in every build, so both versions compute
// the same values.
#if defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__) && !defined(ZENLITH_NO_VECTOR_CLONES)
#define ZENLITH_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define ZENLITH_HAS_VECTOR_CLONES 1
#else
#define ZENLITH_VECTOR_CLONES
#define ZENLITH_HAS_VECTOR_CLONES 0
#endif
