// The guided search when answers are "cannot tell", when the oracle changes its mind,
// and when answers are taken back.
#include "SearchTestSupport.h"

namespace mirvanta::test {
namespace {

std::uint64_t SetHash(const Subset& S, std::uint64_t Seed) {
  std::uint64_t h = Seed * 0x9E3779B97F4A7C15ull + 1;
  for (Pos c : S) h = (h ^ static_cast<std::uint64_t>(c)) * 0x100000001B3ull + (h >> 29);
  return h;
}

// Answers as Truth does, but a fixed fifth of the sets (by a hash of the set, so the
// same set always gets the same answer) cannot be told. The checks and Protected
// (the set that ends the search) are always told.
Oracle SkipsAtRandom(Oracle Truth, Pos N, Subset Protected, std::uint64_t Seed) {
  return [=](const Subset& S) {
    const bool check = S.empty() || static_cast<Pos>(S.size()) == N;
    if (!check && S != Protected && SetHash(S, Seed) % 1000 < 200) return Reply::Skip;
    return Truth(S);
  };
}

TEST(GuidedSearchSkips, RandomSkipsNeverChangeWhatIsFound) {
  std::mt19937_64 rng(11);
  int found = 0, trials = 0;
  for (Pos k : {1, 2, 3}) {
    for (int t = 0; t < 200; ++t, ++trials) {
      const Pos n = k + static_cast<Pos>(rng() % static_cast<std::uint64_t>(5001 - k));
      const Subset needed = RandomSet(rng, n, k);
      const Outcome o = Search(n, SkipsAtRandom(Conjunction(needed), n, needed, rng()), 10 * n + 100);
      ASSERT_TRUE(o.Status == SearchStatus::Found || o.Status == SearchStatus::CannotDecide);
      if (o.Status == SearchStatus::Found) {
        EXPECT_EQ(o.Found, needed);
        ++found;
      }
      ExpectClaimBackedByAnswers(o);
    }
  }
  // A round ends stuck only on a block of two whose two sets are both untold: one
  // round in 25 here, so about 8% of these searches (seeded, so always the same).
  EXPECT_GE(found, trials * 88 / 100);
}

TEST(GuidedSearchSkips, RandomSkipsInADisjunction) {
  std::mt19937_64 rng(12);
  for (int t = 0; t < 200; ++t) {
    const Pos n = 2 + static_cast<Pos>(rng() % 4999);
    const Subset any = RandomSet(rng, n, 3);
    const Oracle truth = Disjunction(any);
    // Only the confirmation of the one found can end the search, so none is protected
    // here: the search either confirms one of them or cannot decide.
    const Outcome o = Search(n, SkipsAtRandom(truth, n, {}, rng()), 10 * n + 100);
    if (o.Status == SearchStatus::Found) {
      ASSERT_EQ(o.Found.size(), 1u);
      EXPECT_TRUE(Holds(any, o.Found[0]));
    } else {
      EXPECT_EQ(o.Status, SearchStatus::CannotDecide);
    }
    ExpectClaimBackedByAnswers(o);
  }
}

// Range Broken makes the test useless unless Partner is applied too (a pointer block
// without the text it points to).
struct DependencyCase {
  Pos Responsible, Broken, Partner;
};

constexpr DependencyCase kDependencies[] = {
    {500, 300, 700}, {350, 300, 700}, {690, 300, 700}, {100, 300, 700},
    {900, 300, 700}, {500, 700, 300}, {301, 300, 302}, {999, 0, 998},
};

TEST(GuidedSearchSkips, SplitsMoveAroundARangeThatBreaksTheTest) {
  for (const DependencyCase& c : kDependencies) {
    SCOPED_TRACE(testing::Message() << c.Responsible << ' ' << c.Broken << ' ' << c.Partner);
    const Oracle truth = Conjunction({c.Responsible});
    const Outcome o = Search(1000, [&](const Subset& S) {
      return Holds(S, c.Broken) && !Holds(S, c.Partner) ? Reply::Skip : truth(S);
    });
    EXPECT_EQ(o.Status, SearchStatus::Found);
    EXPECT_EQ(o.Found, Subset{c.Responsible});
    ExpectClaimBackedByAnswers(o);
  }
}

TEST(GuidedSearchSkips, NothingToldEndsWithCannotDecideNeverAGuess) {
  for (Pos n : {2, 3, 10, 100}) {
    SCOPED_TRACE(n);
    const Outcome o = Search(n, [n](const Subset& S) {
      if (S.empty()) return Reply::Absent;
      return static_cast<Pos>(S.size()) == n ? Reply::Present : Reply::Skip;
    });
    EXPECT_EQ(o.Status, SearchStatus::CannotDecide);
    // Every split once in order and once with the halves swapped, none twice.
    EXPECT_EQ(o.Runs, 2 + 2 * (n - 1));
    ExpectClaimBackedByAnswers(o);
  }
}

TEST(GuidedSearchSkips, AnUntoldConfirmationIsNeverClaimed) {
  for (const Subset& needed : {Subset{417}, Subset{0}, Subset{12, 640}}) {
    const Oracle truth = Conjunction(needed);
    const Outcome o = Search(1000, [&](const Subset& S) {
      return S == needed ? Reply::Skip : truth(S);
    });
    EXPECT_EQ(o.Status, SearchStatus::CannotDecide);
    EXPECT_TRUE(o.Found.empty());
  }
}

TEST(GuidedSearchMindChanges, ClaimsOnlyWhatTheAnswersBackUp) {
  std::mt19937_64 rng(13);
  int found = 0;
  for (int t = 0; t < 600; ++t) {
    const Pos n = 1 + static_cast<Pos>(rng() % 5000);
    const Oracle truth = Conjunction(RandomSet(rng, n, std::min<Pos>(n, 1 + t % 3)));
    // Flips one answer in seven; one trial in three answers at random throughout.
    const bool random = t % 3 == 0;
    const Outcome o = Search(n, [&](const Subset& S) {
      const std::uint64_t roll = rng() % 700;
      if (random) return roll < 100 ? Reply::Skip : roll < 400 ? Reply::Present : Reply::Absent;
      const Reply r = truth(S);
      if (roll >= 100) return r;
      return r == Reply::Present ? Reply::Absent : Reply::Present;
    }, 10 * n + 100);
    ASSERT_TRUE(o.Status != SearchStatus::Running);
    found += o.Status == SearchStatus::Found;
    ExpectClaimBackedByAnswers(o);
  }
  EXPECT_GT(found, 100);
}

Reply Wrong(Reply R, Pos Step) {
  if (R == Reply::Skip) return Reply::Present;
  return Step % 2 ? Reply::Skip : R == Reply::Present ? Reply::Absent : Reply::Present;
}

TEST(GuidedSearchUndo, AWrongAnswerTakenBackChangesNothing) {
  std::mt19937_64 rng(14);
  for (int t = 0; t < 150; ++t) {
    const Pos n = 1 + static_cast<Pos>(rng() % 5000);
    const Subset needed = RandomSet(rng, n, std::min<Pos>(n, 1 + t % 3));
    const Oracle truth = SkipsAtRandom(Conjunction(needed), n, needed, rng());
    const Outcome straight = Search(n, truth);

    GuidedSearch s(n);
    std::vector<Subset> questions;
    while (!s.Done()) {
      const Subset q = s.NextSubset();
      const Pos step = s.Step();
      const Pos left = s.CandidatesLeft();
      const Pos estimate = s.EstimatedStepsLeft();
      for (int again = 0; again < 1 + static_cast<int>(rng() % 3); ++again) {
        s.Answer(Wrong(truth(q), step + again));
        ASSERT_TRUE(s.Undo());
        ASSERT_EQ(s.Step(), step);
        ASSERT_EQ(s.NextSubset(), q);
        EXPECT_EQ(s.CandidatesLeft(), left);
        EXPECT_EQ(s.EstimatedStepsLeft(), estimate);
      }
      questions.push_back(q);
      s.Answer(truth(q));
    }
    EXPECT_EQ(s.Status(), straight.Status);
    EXPECT_EQ(s.Found(), straight.Found);
    EXPECT_EQ(s.Step(), straight.Runs);
    ASSERT_EQ(questions.size(), straight.Log.size());
    for (std::size_t i = 0; i < questions.size(); ++i) EXPECT_EQ(questions[i], straight.Log[i].Set);
  }
}

TEST(GuidedSearchUndo, BackToTheStartAndForwardAgain) {
  const Oracle truth = Conjunction({3, 77, 78});
  GuidedSearch s(100);
  const Outcome first = Drive(s, truth);
  ASSERT_EQ(first.Found, (Subset{3, 77, 78}));

  // From the end, one answer back: running again, on the last question.
  ASSERT_TRUE(s.Undo());
  EXPECT_FALSE(s.Done());
  EXPECT_TRUE(s.Found().empty());
  EXPECT_EQ(s.NextSubset(), first.Log.back().Set);

  while (s.Undo()) {
  }
  EXPECT_EQ(s.Step(), 0);
  EXPECT_EQ(s.Status(), SearchStatus::Running);
  EXPECT_EQ(s.NextSubset(), Subset{});
  EXPECT_EQ(s.CandidatesLeft(), 100);
  EXPECT_FALSE(s.Undo());

  const Outcome again = Drive(s, truth);
  EXPECT_EQ(again.Found, first.Found);
  EXPECT_EQ(again.Runs, first.Runs);
}

TEST(GuidedSearchUndo, AFailedCheckCanBeTakenBack) {
  GuidedSearch s(10);
  s.Answer(Reply::Present);
  ASSERT_EQ(s.Status(), SearchStatus::EffectWithNothingApplied);
  ASSERT_TRUE(s.Undo());
  const Outcome o = Drive(s, Conjunction({4}));
  EXPECT_EQ(o.Found, Subset{4});
}

}  // namespace
}  // namespace mirvanta::test
