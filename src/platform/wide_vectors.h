#pragma once
// Marks a function whose loops are worth a second build for AVX2 (eight
// floats a step), chosen when the program starts on a processor that has
// it; elsewhere the plain build runs. GCC's target clones need the loader's
// indirect functions, which Linux has; other builds get the plain one.
// Only AVX2: without FMA no multiply and add are fused, so both builds give
// the same result to the bit.

#if defined(__GNUC__) && !defined(__clang__) && defined(__linux__) && defined(__x86_64__)
#define TAMBORO_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define TAMBORO_WIDE_VECTORS
#endif
