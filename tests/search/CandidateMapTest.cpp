// The candidates mapped to ranges: a search driven over range states keeps every range
// outside it as its context says, and names the ranges it found.
#include <gtest/gtest.h>

#include <algorithm>

#include "search/CandidateMap.h"
#include "search/GuidedSearch.h"

namespace mirvanta {
namespace {

TEST(CandidateMap, StepsKeepTheContextAndTheFoundSetIsNamedByRange) {
  // Ranges 1 and 4 applied before the search; 4 is also a candidate, so a step
  // applies it only when the step's subset holds it.
  const std::vector<std::uint8_t> context = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  const std::vector<Pos> candidates = {0, 3, 4, 6, 9};
  const CandidateMap map(candidates, context);
  ASSERT_EQ(map.Count(), 5);

  GuidedSearch search(map.Count());
  while (!search.Done()) {
    const std::vector<Pos> subset = search.NextSubset();
    const std::vector<std::uint8_t> wanted = map.Wanted(subset);
    ASSERT_EQ(wanted.size(), context.size());
    for (Pos r = 0; r < 10; ++r) {
      const auto c = std::find(candidates.begin(), candidates.end(), r);
      const bool inSubset =
          c != candidates.end() &&
          std::count(subset.begin(), subset.end(), c - candidates.begin()) > 0;
      const bool expected = c == candidates.end() ? context[r] != 0 : inSubset;
      EXPECT_EQ(wanted[r] != 0, expected) << "range " << r << " at step " << search.Step();
    }
    // The effect needs range 6 and the context's range 1.
    search.Answer(wanted[6] && wanted[1] ? Reply::Present : Reply::Absent);
  }
  ASSERT_EQ(search.Status(), SearchStatus::Found);
  EXPECT_EQ(map.RangesOf(search.Found()), std::vector<Pos>{6});
  EXPECT_EQ(map.RangesNotIn(search.Found()), (std::vector<Pos>{0, 3, 4, 9}));
}

}  // namespace
}  // namespace mirvanta
