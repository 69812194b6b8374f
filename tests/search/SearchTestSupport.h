#pragma once
// Scripted oracles for the guided search and a driver that records every answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "search/GuidedSearch.h"

namespace mirvanta::test {

using Subset = std::vector<Pos>;
using Oracle = std::function<Reply(const Subset&)>;

inline Pos CeilLog2(Pos X) {
  return X <= 1 ? 0 : static_cast<Pos>(std::bit_width(static_cast<std::uint64_t>(X - 1)));
}

inline bool Holds(const Subset& S, Pos C) { return std::binary_search(S.begin(), S.end(), C); }

// The effect needs every one of Needed (one responsible range when there is one).
inline Oracle Conjunction(Subset Needed) {
  return [Needed](const Subset& S) {
    return std::all_of(Needed.begin(), Needed.end(), [&](Pos c) { return Holds(S, c); })
               ? Reply::Present
               : Reply::Absent;
  };
}

// Any one of Any brings the effect.
inline Oracle Disjunction(Subset Any) {
  return [Any](const Subset& S) {
    return std::any_of(Any.begin(), Any.end(), [&](Pos c) { return Holds(S, c); })
               ? Reply::Present
               : Reply::Absent;
  };
}

// Distinct candidates among 0..N-1, ascending.
inline Subset RandomSet(std::mt19937_64& Rng, Pos N, Pos K) {
  std::set<Pos> s;
  while (static_cast<Pos>(s.size()) < K) s.insert(static_cast<Pos>(Rng() % static_cast<std::uint64_t>(N)));
  return {s.begin(), s.end()};
}

struct Asked {
  Subset Set;
  Reply Answer;
};

struct Outcome {
  SearchStatus Status = SearchStatus::Running;
  Subset Found;
  Pos Runs = 0;
  std::vector<Asked> Log;
  Pos Questions() const { return Runs - 2; }  // after the checks
};

// Drives the search to its end; every subset must be ascending, distinct and in range,
// and the search must end within Cap questions.
inline Outcome Drive(GuidedSearch& S, const Oracle& Ask, Pos Cap = 1'000'000) {
  Outcome out;
  while (!S.Done()) {
    if (S.Step() >= Cap) {
      ADD_FAILURE() << "no end after " << Cap << " questions";
      break;
    }
    Subset q = S.NextSubset();
    EXPECT_TRUE(std::adjacent_find(q.begin(), q.end(), std::greater_equal<Pos>()) == q.end());
    EXPECT_TRUE(q.empty() || (q.front() >= 0 && q.back() < S.Count()));
    const Reply r = Ask(q);
    out.Log.push_back({std::move(q), r});
    S.Answer(r);
  }
  out.Status = S.Status();
  out.Found = S.Found();
  out.Runs = S.Step();
  return out;
}

inline Outcome Search(Pos N, const Oracle& Ask, Pos Cap = 1'000'000) {
  GuidedSearch s(N);
  return Drive(s, Ask, Cap);
}

// What the search may claim, from the answers alone: the set found was itself answered
// present, and for each of its members a set holding all the others but not that one
// was answered absent. No set is asked twice.
inline void ExpectClaimBackedByAnswers(const Outcome& O) {
  std::set<Subset> asked;
  for (const Asked& a : O.Log) EXPECT_TRUE(asked.insert(a.Set).second) << "asked twice";
  if (O.Status != SearchStatus::Found) {
    EXPECT_TRUE(O.Found.empty());
    return;
  }
  ASSERT_FALSE(O.Found.empty());
  EXPECT_TRUE(std::any_of(O.Log.begin(), O.Log.end(), [&](const Asked& a) {
    return a.Set == O.Found && a.Answer == Reply::Present;
  })) << "the set found was never confirmed";
  for (Pos f : O.Found) {
    Subset others;
    for (Pos g : O.Found)
      if (g != f) others.push_back(g);
    EXPECT_TRUE(std::any_of(O.Log.begin(), O.Log.end(), [&](const Asked& a) {
      return a.Answer == Reply::Absent && !Holds(a.Set, f) &&
             std::includes(a.Set.begin(), a.Set.end(), others.begin(), others.end());
    })) << "nothing answered shows that " << f << " is needed";
  }
}

}  // namespace mirvanta::test
