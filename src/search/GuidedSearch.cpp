#include "search/GuidedSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <numeric>

namespace mirvanta {

namespace {

std::uint64_t ElementHash(Pos C) {
  // splitmix64: sums of these tell sets apart well enough; a collision only makes
  // the search pass over a question, it never makes it claim anything.
  std::uint64_t z = static_cast<std::uint64_t>(C) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Pos CeilLog2(Pos X) {
  return X <= 1 ? 0 : static_cast<Pos>(std::bit_width(static_cast<std::uint64_t>(X - 1)));
}

}  // namespace

GuidedSearch::GuidedSearch(Pos Count) : N(Count) {
  assert(Count >= 1);
  Restart();
}

void GuidedSearch::Restart() {
  History.clear();
  Status_ = SearchStatus::Running;
  Result.clear();
  F.clear();
  C.clear();
  Lo = Hi = Split = 0;
  Rotated = false;
  SkippedSets.clear();
  FoundHash = 0;
  PrefixHash.clear();
}

std::vector<Pos> GuidedSearch::NextSubset() const {
  std::vector<Pos> out;
  if (Done() || History.empty()) return out;
  if (History.size() == 1) {
    out.resize(static_cast<std::size_t>(N));
    std::iota(out.begin(), out.end(), Pos{0});
    return out;
  }
  out.reserve(F.size() + static_cast<std::size_t>(Split));
  out.assign(C.begin(), C.begin() + Split);
  if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
  const auto middle = out.insert(out.end(), F.begin(), F.end());
  std::sort(middle, out.end());
  std::inplace_merge(out.begin(), middle, out.end());
  return out;
}

void GuidedSearch::Answer(Reply R) {
  if (Done()) return;
  History.push_back(R);
  Apply(R);
}

bool GuidedSearch::Undo() {
  if (History.empty()) return false;
  // Replaying is the simplest sound undo: the state is a function of the answers.
  std::vector<Reply> kept = std::move(History);
  kept.pop_back();
  Restart();
  for (Reply r : kept) Answer(r);
  return true;
}

void GuidedSearch::Apply(Reply R) {
  const std::size_t asked = History.size();
  if (asked == 1) {
    if (R != Reply::Absent)
      Status_ = R == Reply::Present ? SearchStatus::EffectWithNothingApplied
                                    : SearchStatus::CannotDecide;
    return;
  }
  if (asked == 2) {
    if (R != Reply::Present) {
      Status_ = R == Reply::Absent ? SearchStatus::NoEffectWithAllApplied
                                   : SearchStatus::CannotDecide;
      return;
    }
    C.resize(static_cast<std::size_t>(N));
    std::iota(C.begin(), C.end(), Pos{0});
    PrefixHash.assign(static_cast<std::size_t>(N) + 1, 0);
    HashPrefixes(0, N);
    Lo = 0;  // the first check: nothing applied is absent
    Hi = N;
    Settle();
    return;
  }
  switch (R) {
    case Reply::Present: Hi = Split; Rotated = false; break;
    case Reply::Absent: Lo = Split; Rotated = false; break;
    case Reply::Skip: SkippedSets.insert(SetHash(Split)); break;
  }
  Settle();
}

void GuidedSearch::Settle() {
  for (;;) {
    if (Hi - Lo == 1) {
      if (Hi == 0) {
        // F alone was answered present (or is F with the first Hi, known present).
        Status_ = SearchStatus::Found;
        Result = F;
        std::sort(Result.begin(), Result.end());
        C = {};
        PrefixHash = {};
        return;
      }
      // F with the first Hi-1 is absent and with the first Hi present: the Hi-th
      // belongs to the set, and only the ones before it may still be needed.
      const Pos c = C[static_cast<std::size_t>(Hi - 1)];
      F.push_back(c);
      FoundHash += ElementHash(c);
      C.resize(static_cast<std::size_t>(Hi - 1));
      PrefixHash.resize(static_cast<std::size_t>(Hi));
      Hi -= 1;
      Lo = -1;
      Rotated = false;
      continue;
    }
    if (PickSplit()) return;
    // Every split of the block between Lo and Hi was answered "cannot tell". Any
    // order of that block keeps what is known, so try once more with its halves
    // swapped: every split then asks a set not asked before.
    const Pos from = std::max<Pos>(Lo, 0);
    if (!Rotated && Hi - from >= 2) {
      std::rotate(C.begin() + from, C.begin() + from + (Hi - from + 1) / 2, C.begin() + Hi);
      HashPrefixes(from, Hi);
      Rotated = true;
      continue;
    }
    Status_ = SearchStatus::CannotDecide;
    return;
  }
}

bool GuidedSearch::PickSplit() {
  // F alone first: when it is present the round (and the search) is over.
  if (Lo == -1 && !Skipped(0)) {
    Split = 0;
    return true;
  }
  // Otherwise the middle, or the nearest split not answered "cannot tell".
  const Pos mid = Lo + (Hi - Lo) / 2;
  for (Pos off = 0; mid + off < Hi || mid - off > Lo; ++off) {
    for (Pos l : {mid + off, mid - off}) {
      if (l > Lo && l < Hi && !Skipped(l)) {
        Split = l;
        return true;
      }
    }
  }
  return false;
}

void GuidedSearch::HashPrefixes(Pos From, Pos To) {
  for (Pos l = From; l < To; ++l)
    PrefixHash[static_cast<std::size_t>(l + 1)] =
        PrefixHash[static_cast<std::size_t>(l)] + ElementHash(C[static_cast<std::size_t>(l)]);
}

Pos GuidedSearch::CandidatesLeft() const {
  if (Status_ == SearchStatus::Found) return static_cast<Pos>(Result.size());
  if (Done() || History.size() < 2) return N;
  return static_cast<Pos>(F.size()) + Hi;
}

namespace {

// Questions a round asks at most when it starts with F alone unknown, with Count
// candidates before the last one found, and Extra more responsible ones beyond F.
Pos RoundQuestions(Pos Count, Pos Extra) {
  if (Count <= 0) return 0;   // F with nothing before it is known present
  if (Extra <= 0) return 1;   // F alone, answered present
  return 1 + CeilLog2(Count) + RoundQuestions(Count - 1, Extra - 1);
}

}  // namespace

Pos GuidedSearch::EstimatedStepsLeft() const {
  if (Done()) return 0;
  // Allows one responsible candidate more than the answers prove: the one being
  // narrowed down (once one is known to be in the block) and one beyond it. The
  // one found last stood at Hi at the latest, so a further one stands before it.
  if (History.size() < 2) return 2 - static_cast<Pos>(History.size()) + CeilLog2(N) + RoundQuestions(N - 1, 1);
  if (Lo == -1 && Split == 0) return RoundQuestions(Hi, 1);
  return CeilLog2(Hi - Lo) + RoundQuestions(Hi - 1, 1);
}

Pos GuidedSearch::BlockLeft() const {
  if (Done()) return 0;
  if (History.size() < 2) return N;
  if (Lo == -1 && Split == 0) return 0;
  return Hi - std::max<Pos>(Lo, 0);
}

}  // namespace mirvanta
