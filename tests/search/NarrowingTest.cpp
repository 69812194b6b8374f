// The guided search against monotone oracles: the checks, what it finds, and how
// many runs it takes.
#include "SearchTestSupport.h"

namespace mirvanta::test {
namespace {

// A scripted pair of answers to the two checks: the empty subset is asked first and the full set
// second. The case also records the status and run count expected afterwards.
struct CheckCase {
  const char* Name;
  Reply Empty;
  Reply Full;
  SearchStatus Status;
  Pos Runs;
};

// A Present answer to the empty subset, or a Skip on it, ends the search after one run. The other
// cases reach the full set and end after two runs.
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
    // Cases settled by the first check never see the full set.
    if (!s.Done()) {
      EXPECT_EQ(s.NextSubset(), (Subset{0, 1, 2, 3, 4}));
      s.Answer(c.Full);
    }
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.Status(), c.Status);
    EXPECT_EQ(s.Step(), c.Runs);
    EXPECT_TRUE(s.Found().empty());
    // Once the search is done, it offers no further subset and estimates nothing left.
    EXPECT_TRUE(s.NextSubset().empty());
    EXPECT_EQ(s.EstimatedStepsLeft(), 0);
  }
}

TEST(GuidedSearchChecks, OneCandidateIsFoundByTheChecksAlone) {
  GuidedSearch s(1);
  // The single candidate needs only the two checks: empty answered Absent, then {0} answered
  // Present.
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
    // n falls in 1..5000, and x is a valid candidate below n.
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
      // n ranges from k to 5000, so there are always at least k candidates to choose from.
      const Pos n = k + static_cast<Pos>(rng() % static_cast<std::uint64_t>(5001 - k));
      const Subset needed = RandomSet(rng, n, k);
      const Outcome o = Search(n, Conjunction(needed));
      ASSERT_EQ(o.Status, SearchStatus::Found);
      EXPECT_EQ(o.Found, needed);
      // At most CeilLog2(n)+1 questions are allowed for each needed range.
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
    // The bound is three ranges at CeilLog2(1000)+1 = 11 questions each, 33 in all, plus the two
    // checks: 35 runs.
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
    // One to six ranges are chosen, never more than n; any one of them alone brings the effect.
    const Subset any = RandomSet(rng, n, 1 + static_cast<Pos>(rng() % std::min<Pos>(n, 6)));
    const Outcome o = Search(n, Disjunction(any));
    ASSERT_EQ(o.Status, SearchStatus::Found);
    ASSERT_EQ(o.Found.size(), 1u);
    EXPECT_TRUE(Holds(any, o.Found[0]));
    EXPECT_LE(o.Questions(), CeilLog2(n) + 1);
    ExpectClaimBackedByAnswers(o);
  }
}

// What the answers so far leave open, by brute force over every needed set still
// consistent with them: the candidates some continuation can still find, the fewest
// responsible ones, and the most questions left with at most one more than that.
struct Truth {
  Pos Candidates = 0;
  Pos Fewest = 0;
  Pos WorstSteps = 0;
};

// This brute force enumerates every nonempty subset as a bitmask, so it is only usable for small n
// (the caller keeps n at 9 or below). Bit 0 is skipped because an empty needed set would answer
// Present to everything.
Truth TruthAfter(const GuidedSearch& Now, const std::vector<Asked>& Log) {
  const Pos n = Now.Count();
  std::vector<Subset> consistent;
  for (std::uint32_t bits = 1; bits < (1u << n); ++bits) {
    Subset needed;
    for (Pos c = 0; c < n; ++c)
      if (bits & (1u << c)) needed.push_back(c);
    const Oracle ask = Conjunction(needed);
    if (std::all_of(Log.begin(), Log.end(), [&](const Asked& a) { return ask(a.Set) == a.Answer; }))
      consistent.push_back(needed);
  }
  Truth t;
  // n is an upper bound on any consistent set's size, so the minimum can only go down from here.
  t.Fewest = n;
  for (const Subset& needed : consistent) t.Fewest = std::min<Pos>(t.Fewest, static_cast<Pos>(needed.size()));
  std::set<Pos> found;
  for (const Subset& needed : consistent) {
    // Each continuation runs on a copy, so the search under test is never advanced.
    GuidedSearch copy = Now;
    Pos steps = 0;
    for (const Oracle ask = Conjunction(needed); !copy.Done(); ++steps) copy.Answer(ask(copy.NextSubset()));
    found.insert(copy.Found().begin(), copy.Found().end());
    // Larger needed sets are left out of the worst case; they can take many more questions than
    // the estimate covers.
    if (static_cast<Pos>(needed.size()) <= t.Fewest + 1) t.WorstSteps = std::max(t.WorstSteps, steps);
  }
  t.Candidates = static_cast<Pos>(found.size());
  return t;
}

TEST(GuidedSearchProgress, CountsAndEstimateAgreeWithWhatTheAnswersLeaveOpen) {
  std::mt19937_64 rng(5);
  for (int t = 0; t < 60; ++t) {
    // n stays at 9 or below so that TruthAfter's 2^n enumeration stays small; the needed size
    // cycles through 1, 2 and 3.
    const Pos n = 1 + static_cast<Pos>(rng() % 9);
    const Subset needed = RandomSet(rng, n, std::min<Pos>(n, 1 + t % 3));
    const Oracle ask = Conjunction(needed);
    GuidedSearch s(n);
    std::vector<Asked> log;
    // lastFewest starts at 1 because every consistent needed set has at least one member.
    Pos lastLeft = n, lastEstimate = s.EstimatedStepsLeft(), lastFewest = 1;
    while (!s.Done()) {
      const Truth truth = TruthAfter(s, log);
      SCOPED_TRACE(testing::Message() << "n " << n << " step " << s.Step());
      EXPECT_EQ(s.CandidatesLeft(), truth.Candidates);
      EXPECT_GE(s.EstimatedStepsLeft(), truth.WorstSteps);
      // The estimate may overshoot the true worst case by at most two runs, but must never fall
      // short of it.
      EXPECT_LE(s.EstimatedStepsLeft(), truth.WorstSteps + 2);
      EXPECT_LE(s.CandidatesLeft(), lastLeft);
      // The estimate grows only when an answer proved a further responsible one.
      if (s.EstimatedStepsLeft() > lastEstimate) {
        EXPECT_GT(truth.Fewest, lastFewest);
      }
      lastLeft = s.CandidatesLeft();
      lastEstimate = s.EstimatedStepsLeft();
      lastFewest = truth.Fewest;
      Subset q = s.NextSubset();
      const Reply r = ask(q);
      log.push_back({std::move(q), r});
      s.Answer(r);
    }
    // At the end, exactly the needed ranges are left as candidates.
    EXPECT_EQ(s.CandidatesLeft(), static_cast<Pos>(needed.size()));
    EXPECT_EQ(s.EstimatedStepsLeft(), 0);
  }
}

TEST(GuidedSearchProgress, TheEstimateHoldsForOneOrTwoResponsibleOnLargeSets) {
  std::mt19937_64 rng(7);
  for (int t = 0; t < 60; ++t) {
    const Pos n = 2 + static_cast<Pos>(rng() % 5000);
    const Subset needed = RandomSet(rng, n, 1 + t % 2);
    GuidedSearch s(n);
    std::vector<Pos> estimates;
    for (const Oracle ask = Conjunction(needed); !s.Done(); s.Answer(ask(s.NextSubset())))
      estimates.push_back(s.EstimatedStepsLeft());
    const Pos runs = static_cast<Pos>(estimates.size());
    for (Pos step = 0; step < runs; ++step)
      EXPECT_GE(estimates[static_cast<std::size_t>(step)], runs - step) << "n " << n << " step " << step;
  }
}

TEST(GuidedSearchFigures, MillionsOfCandidates) {
  const Pos n = 3'000'000;
  Outcome o = Search(n, Conjunction({2'345'678}));
  EXPECT_EQ(o.Found, Subset{2'345'678});
  // CeilLog2(3'000'000) is 22, so one range must be found within 25 runs.
  EXPECT_LE(o.Runs, CeilLog2(n) + 3);
  o = Search(n, Conjunction({17, 2'999'999}));
  EXPECT_EQ(o.Found, (Subset{17, 2'999'999}));
  EXPECT_LE(o.Questions(), 2 * (CeilLog2(n) + 1));
}

}  // namespace
}  // namespace mirvanta::test
