/*
 * Checks ByteRange as a half-open span given by start and length, then its pairwise queries over a
 * table of cases.
 */
#include <gtest/gtest.h>

#include "platform/ByteRange.h"

namespace mirvanta {
namespace {

TEST(ByteRange, EndsAreHalfOpen) {
  // End is start plus length, 10 + 5 = 15, so Contains takes 10 through 14 but neither 9 nor 15.
  const ByteRange r{10, 5};
  EXPECT_EQ(r.End(), 15);
  EXPECT_TRUE(r.Contains(10));
  EXPECT_TRUE(r.Contains(14));
  EXPECT_FALSE(r.Contains(15));
  EXPECT_FALSE(r.Contains(9));
  EXPECT_TRUE(ByteRange{}.Empty());
}

TEST(ByteRange, OverlapTouchJoinClip) {
  struct Case {
    ByteRange A, B;
    bool Overlaps, Touches;
    ByteRange Joined, Clipped;
  };
  // Adjacent spans touch without overlapping; a disjoint pair still joins into the span covering
  // both, {0, 8}, and clipping to a span it misses gives {0, 0}.
  const Case cases[] = {
      {{0, 4}, {4, 2}, false, true, {0, 6}, {0, 0}},
      {{0, 4}, {3, 2}, true, true, {0, 5}, {3, 1}},
      {{0, 4}, {6, 2}, false, false, {0, 8}, {0, 0}},
      {{2, 10}, {4, 2}, true, true, {2, 10}, {4, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.A.Overlaps(c.B), c.Overlaps);
    // Overlaps is checked both ways round, the other queries only from A.
    EXPECT_EQ(c.B.Overlaps(c.A), c.Overlaps);
    EXPECT_EQ(c.A.Touches(c.B), c.Touches);
    EXPECT_EQ(c.A.JoinedWith(c.B), c.Joined);
    EXPECT_EQ(c.A.ClippedTo(c.B), c.Clipped);
  }
}

}  // namespace
}  // namespace mirvanta
