// The guided search against monotone oracles: the checks, what it finds, and how
// many runs it takes.
#include "SearchTestSupport.h"

namespace mirvanta::test {
namespace {

struct CheckCase {
  const char* Name;
  Reply Empty;
  Reply Full;
  SearchStatus Status;
  Pos Runs;
};

constexpr CheckCase kChecks[] = {
    {"effect with nothing applied", Reply::Present, Reply::Present,
     SearchStatus::EffectWithNothingApplied, 1},
    {"no effect with all applied", Reply::Absent, Reply::Absent,
     SearchStatus::NoEffectWithAllApplied, 2},
    {"nothing applied cannot tell", Reply::Skip, Reply::Present, SearchStatus::CannotDecide, 1},
    {"all applied cannot tell", Reply::Absent, Reply::Skip, SearchStatus::CannotDecide, 2},
};

TEST(GuidedSearchChecks, AWrongOrUntoldCheckEndsWithNothingFound) {
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.Name);
    GuidedSearch s(5);
    EXPECT_EQ(s.NextSubset(), Subset{});
    s.Answer(c.Empty);
    if (!s.Done()) {
      EXPECT_EQ(s.NextSubset(), (Subset{0, 1, 2, 3, 4}));
      s.Answer(c.Full);
    }
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.Status(), c.Status);
    EXPECT_EQ(s.Step(), c.Runs);
    EXPECT_TRUE(s.Found().empty());
    EXPECT_TRUE(s.NextSubset().empty());
    EXPECT_EQ(s.EstimatedStepsLeft(), 0);
  }
}

TEST(GuidedSearchChecks, OneCandidateIsFoundByTheChecksAlone) {
  GuidedSearch s(1);
  EXPECT_EQ(s.EstimatedStepsLeft(), 2);
  const Outcome o = Drive(s, Conjunction({0}));
  EXPECT_EQ(o.Status, SearchStatus::Found);
  EXPECT_EQ(o.Found, Subset{0});
  EXPECT_EQ(o.Runs, 2);
}

TEST(GuidedSearchFigures, OneRangeAmongAThousandTakesThirteenRunsAtMost) {
  Pos worst = 0;
  for (Pos x = 0; x < 1000; ++x) {
    const Outcome o = Search(1000, Conjunction({x}));
    ASSERT_EQ(o.Found, Subset{x});
    worst = std::max(worst, o.Runs);
  }
  // ceil(log2 1000) + 3; see the engine's notes on why 12 is out of reach.
  EXPECT_EQ(worst, 13);
}

TEST(GuidedSearchFigures, OneRangeAmongRandomCounts) {
  std::mt19937_64 rng(1);
  for (int t = 0; t < 400; ++t) {
    const Pos n = 1 + static_cast<Pos>(rng() % 5000);
    const Pos x = static_cast<Pos>(rng() % static_cast<std::uint64_t>(n));
    const Outcome o = Search(n, Conjunction({x}));
    ASSERT_EQ(o.Status, SearchStatus::Found) << n << ' ' << x;
    EXPECT_EQ(o.Found, Subset{x});
    EXPECT_LE(o.Questions(), CeilLog2(n) + 1) << n << ' ' << x;
    ExpectClaimBackedByAnswers(o);
  }
}

TEST(GuidedSearchFigures, ConjunctionsOfTwoThreeAndFive) {
  std::mt19937_64 rng(2);
  for (Pos k : {2, 3, 5}) {
    for (int t = 0; t < 200; ++t) {
      const Pos n = k + static_cast<Pos>(rng() % static_cast<std::uint64_t>(5001 - k));
      const Subset needed = RandomSet(rng, n, k);
      const Outcome o = Search(n, Conjunction(needed));
      ASSERT_EQ(o.Status, SearchStatus::Found);
      EXPECT_EQ(o.Found, needed);
      EXPECT_LE(o.Questions(), k * (CeilLog2(n) + 1)) << n << " k=" << k;
      ExpectClaimBackedByAnswers(o);
    }
  }
}

TEST(GuidedSearchFigures, ThreeAmongAThousandTakeThirtyFiveRunsAtMost) {
  std::mt19937_64 rng(3);
  for (int t = 0; t < 1000; ++t) {
    const Subset needed = RandomSet(rng, 1000, 3);
    const Outcome o = Search(1000, Conjunction(needed));
    ASSERT_EQ(o.Found, needed);
    EXPECT_LE(o.Runs, 35);
  }
  // The worst place for three: all in the upper half, spread apart.
  const Outcome o = Search(1000, Conjunction({600, 800, 999}));
  EXPECT_EQ(o.Found, (Subset{600, 800, 999}));
  EXPECT_LE(o.Runs, 35);
}

TEST(GuidedSearchFigures, ADisjunctionEndsWithOneOfItsRanges) {
  std::mt19937_64 rng(4);
  for (int t = 0; t < 300; ++t) {
    const Pos n = 2 + static_cast<Pos>(rng() % 4999);
    const Subset any = RandomSet(rng, n, 1 + static_cast<Pos>(rng() % std::min<Pos>(n, 6)));
    const Outcome o = Search(n, Disjunction(any));
    ASSERT_EQ(o.Status, SearchStatus::Found);
    ASSERT_EQ(o.Found.size(), 1u);
    EXPECT_TRUE(Holds(any, o.Found[0]));
    EXPECT_LE(o.Questions(), CeilLog2(n) + 1);
    ExpectClaimBackedByAnswers(o);
  }
}

TEST(GuidedSearchProgress, CountsAndEstimateFollowTheSearch) {
  std::mt19937_64 rng(5);
  for (int t = 0; t < 100; ++t) {
    const Pos n = 1 + static_cast<Pos>(rng() % 5000);
    const Subset needed = RandomSet(rng, n, std::min<Pos>(n, 1 + t % 3));
    const Oracle ask = Conjunction(needed);
    const Pos k = static_cast<Pos>(needed.size());
    GuidedSearch s(n);
    EXPECT_EQ(s.CandidatesLeft(), n);
    EXPECT_EQ(s.EstimatedStepsLeft(), n == 1 ? 2 : CeilLog2(n) + 3);
    Pos left = n;
    while (!s.Done()) {
      EXPECT_GE(s.EstimatedStepsLeft(), 1);
      // With one range the estimate is a bound that holds all the way.
      if (k == 1) {
        EXPECT_LE(s.Step() + s.EstimatedStepsLeft(), CeilLog2(n) + 3);
      }
      EXPECT_LE(s.CandidatesLeft(), left);
      EXPECT_GE(s.CandidatesLeft(), k);
      left = s.CandidatesLeft();
      s.Answer(ask(s.NextSubset()));
    }
    EXPECT_EQ(s.CandidatesLeft(), k);
    EXPECT_EQ(s.EstimatedStepsLeft(), 0);
  }
}

TEST(GuidedSearchFigures, MillionsOfCandidates) {
  const Pos n = 3'000'000;
  Outcome o = Search(n, Conjunction({2'345'678}));
  EXPECT_EQ(o.Found, Subset{2'345'678});
  EXPECT_LE(o.Runs, CeilLog2(n) + 3);
  o = Search(n, Conjunction({17, 2'999'999}));
  EXPECT_EQ(o.Found, (Subset{17, 2'999'999}));
  EXPECT_LE(o.Questions(), 2 * (CeilLog2(n) + 1));
}

}  // namespace
}  // namespace mirvanta::test
