#pragma once

// Float vectors of GCC's vector extensions for the decoder's kernels, which
// are written once over a lane type (float itself for the scalar kernel) and
// compiled for each instruction set. Every lane does the same operations in
// the same order, so that all kernels give the same values. Included only by
// the files that define kernels.

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define ZENLITH_AVX2_TARGET __attribute__((target("avx2")))
#else
#define ZENLITH_AVX2_TARGET
#endif
#define ZENLITH_INLINE inline __attribute__((always_inline))
// The 256-bit vector type passes through inline functions only, which never
// see a call boundary: the note on its calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zenlith::lanes {

typedef float Float4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef std::int32_t Int8 __attribute__((vector_size(32)));

// What a kernel needs of its lane type: loads and stores of consecutive
// floats, the lanes in reverse order, and the transpose of a square of rows
// (lane m of row k becomes lane k of row m).
template <typename V>
struct Lanes;

template <>
struct Lanes<float> {
    using Int = std::int32_t;
    static constexpr unsigned kCount = 1;
    static ZENLITH_INLINE float load(const float* p) { return *p; }
    static ZENLITH_INLINE void store(float* p, float v) { *p = v; }
    static ZENLITH_INLINE float reverse(float v) { return v; }
    static ZENLITH_INLINE void transpose(float (&)[1]) {}
};

template <typename V, typename I, unsigned N>
struct VectorLanes {
    using Int = I;
    static constexpr unsigned kCount = N;
    static ZENLITH_INLINE V load(const float* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static ZENLITH_INLINE void store(float* p, V v) { std::memcpy(p, &v, sizeof v); }
};

template <>
struct Lanes<Float4> : VectorLanes<Float4, Int4, 4> {
    static ZENLITH_INLINE Float4 reverse(Float4 v) {
        return __builtin_shufflevector(v, v, 3, 2, 1, 0);
    }
    static ZENLITH_INLINE void transpose(Float4 (&r)[4]) {
        const Float4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
        const Float4 t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
        const Float4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
        const Float4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
        r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    }
};

template <>
struct Lanes<Float8> : VectorLanes<Float8, Int8, 8> {
    static ZENLITH_INLINE Float8 reverse(Float8 v) {
        return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    }
    static ZENLITH_INLINE void transpose(Float8 (&r)[8]) {
        Float8 a[8];
        for (int i = 0; i < 8; i += 2) {
            a[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            a[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        Float8 b[8];
        for (int i = 0; i < 8; i += 4) {
            b[i] = __builtin_shufflevector(a[i], a[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            b[i + 1] = __builtin_shufflevector(a[i], a[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            b[i + 2] = __builtin_shufflevector(a[i + 1], a[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
            b[i + 3] = __builtin_shufflevector(a[i + 1], a[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
        }
        for (int i = 0; i < 4; ++i) {
            r[i] = __builtin_shufflevector(b[i], b[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            r[i + 4] = __builtin_shufflevector(b[i], b[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
};

}  // namespace zenlith::lanes
