#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/EqualMasks.h"
#include "core/Walk.h"

namespace mirvanta {
namespace {

// Two buffers where each byte of B equals A's with the given chance: 0 and 1 give the
// all-different and all-equal blocks, the walk's two fast cases.
struct Pair {
  std::vector<std::uint8_t> A, B;
};
Pair RandomPair(std::mt19937& Rng, std::size_t N, double EqualChance) {
  Pair p{std::vector<std::uint8_t>(N), std::vector<std::uint8_t>(N)};
  std::bernoulli_distribution equal(EqualChance);
  for (std::size_t i = 0; i < N; ++i) {
    p.A[i] = static_cast<std::uint8_t>(Rng());
    p.B[i] = equal(Rng) ? p.A[i] : static_cast<std::uint8_t>(p.A[i] ^ (1u + Rng() % 255));
  }
  return p;
}

constexpr double kChances[] = {0.0, 0.03, 0.5, 0.97, 1.0};

TEST(EqualMasksTest, WideFormsAgreeWithThePlainOneBitForBit) {
  std::mt19937 rng(7);
  for (double chance : kChances) {
    SCOPED_TRACE(chance);
    const Pair p = RandomPair(rng, 64 * 200, chance);
    for (std::size_t at = 0; at + 64 <= p.A.size(); at += 64) {
      const std::uint8_t* a = p.A.data() + at;
      const std::uint8_t* b = p.B.data() + at;
      const std::uint64_t plain = masks::plain::EqualMask64(a, b);
      ASSERT_EQ(masks::plain::EqualMask16(a, b), plain & 0xFFFFu);
#ifdef MIRVANTA_HAS_SSE2_MASKS
      ASSERT_EQ(masks::sse2::EqualMask16(a, b), plain & 0xFFFFu) << at;
      ASSERT_EQ(masks::sse2::EqualMask64(a, b), plain) << at;
#endif
#ifdef MIRVANTA_HAS_AVX512_MASKS
      if (masks::avx512::HasAvx512()) {
        ASSERT_EQ(masks::avx512::EqualMask64(a, b), plain) << at;
      }
#endif
    }
  }
}

// Whichever form this build walks with: the first differing and first equal byte from
// every start, to ends that cut the 16- and 64-byte steps anywhere.
TEST(EqualMasksTest, WalkFindsWhatAByteLoopFinds) {
  std::mt19937 rng(11);
  for (double chance : kChances) {
    SCOPED_TRACE(chance);
    const Pair p = RandomPair(rng, 300, chance);
    const std::uint8_t* a = p.A.data();
    const std::uint8_t* b = p.B.data();
    for (Pos from = 0; from < 300; from += 7) {
      for (Pos end = from; end <= 300; end += 13) {
        Pos different = from, equal = from;
        while (different < end && a[different] == b[different]) ++different;
        while (equal < end && a[equal] != b[equal]) ++equal;
        ASSERT_EQ(FindDifferent(a, b, from, end), different) << from << ".." << end;
        ASSERT_EQ(FindEqual(a, b, from, end), equal) << from << ".." << end;
      }
    }
  }
}

}  // namespace
}  // namespace mirvanta
