#pragma once
// Which bytes of two blocks are equal, one bit a byte (bit i: byte i). The plain form
// builds anywhere; the wide forms are there where the target has them, and the walk
// picks one at build time (MIRVANTA_PORTABLE_WALK forces the plain form).
#include <cstdint>

#if defined(__SSE2__) || defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace mirvanta::masks {

namespace plain {

inline unsigned EqualMask16(const std::uint8_t* A, const std::uint8_t* B) {
  unsigned m = 0;
  for (unsigned i = 0; i < 16; ++i) m |= unsigned{A[i] == B[i]} << i;
  return m;
}

inline std::uint64_t EqualMask64(const std::uint8_t* A, const std::uint8_t* B) {
  std::uint64_t m = 0;
  for (unsigned i = 0; i < 64; ++i) m |= std::uint64_t{A[i] == B[i]} << i;
  return m;
}

}  // namespace plain

#if defined(__SSE2__)
#define MIRVANTA_HAS_SSE2_MASKS 1
namespace sse2 {

inline unsigned EqualMask16(const std::uint8_t* A, const std::uint8_t* B) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}

inline std::uint64_t EqualMask64(const std::uint8_t* A, const std::uint8_t* B) {
  return std::uint64_t{EqualMask16(A, B)} | std::uint64_t{EqualMask16(A + 16, B + 16)} << 16 |
         std::uint64_t{EqualMask16(A + 32, B + 32)} << 32 |
         std::uint64_t{EqualMask16(A + 48, B + 48)} << 48;
}

}  // namespace sse2
#endif

#if defined(__x86_64__) || defined(__i386__)
#define MIRVANTA_HAS_AVX512_MASKS 1
namespace avx512 {

// Only to be called where HasAvx512() says so.
__attribute__((target("avx512bw"))) inline std::uint64_t EqualMask64(const std::uint8_t* A,
                                                                    const std::uint8_t* B) {
  return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(A), _mm512_loadu_si512(B));
}

inline bool HasAvx512() { return __builtin_cpu_supports("avx512bw"); }

}  // namespace avx512
#endif

}  // namespace mirvanta::masks
