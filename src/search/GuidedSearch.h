#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/Types.h"

namespace mirvanta {

// The guided search: which of n candidates (0..n-1; the driver maps them to ranges)
// bring an effect about. A state machine with no I/O: the driver applies
// NextSubset() (everything else restored), runs the test, and calls Answer().
//
//   GuidedSearch s(n);
//   while (!s.Done()) s.Answer(RunWith(s.NextSubset()));
//   if (s.Status() == SearchStatus::Found) Use(s.Found());
//
// The first two questions (Step() 0 and 1) are the checks: nothing applied (the
// effect must be absent), then everything applied (it must be present). After
// them the search narrows down to a set that was itself answered present and that
// is 1-minimal by the answers: for each of its candidates, a set holding all the
// others but not that one was answered absent. It assumes that adding candidates
// never takes the effect away; it never asks a question whose answer earlier
// answers already imply, nor a set that was answered "cannot tell", so the answers
// it acts on can never contradict each other.
//
// Questions after the checks: one responsible candidate, at most ceil(log2 n) + 1;
// k that are all needed, at most k * (ceil(log2 n) + 1). One fewer is out of reach
// for any search that claims only sets answered present: the last question is then
// the responsible candidate alone, and q questions can only settle 2^(q-1)
// candidates (a question either splits them or tries one alone), so one among 1,000
// takes 11 after the checks.
//
// How it narrows: with the found-so-far set F and candidates c0..c(m-1), F with all
// of them present, it asks F alone, then binary-searches the smallest j with F and
// c0..cj present; cj joins F and c0..c(j-1) are what is left. A split answered
// "cannot tell" is replaced by the nearest one not asked; when every split between
// the known absent and the known present ones is untold, the block between them is
// tried once more in another order; then the search ends with CannotDecide.
enum class Reply { Present, Absent, Skip };

enum class SearchStatus {
  Running,
  Found,
  EffectWithNothingApplied,  // the first check was answered present
  NoEffectWithAllApplied,    // the second check was answered absent
  CannotDecide,  // "cannot tell" left no question that could decide (a check included)
};

class GuidedSearch {
 public:
  explicit GuidedSearch(Pos Count);  // Count >= 1

  // The candidates to apply for the current question, ascending. Empty when done.
  std::vector<Pos> NextSubset() const;
  void Answer(Reply R);  // ignored when done
  // Takes the last answer back; false at the start. Works after the end too.
  bool Undo();

  bool Done() const { return Status_ != SearchStatus::Running; }
  SearchStatus Status() const { return Status_; }
  // The set found, ascending; empty unless Status() is Found.
  const std::vector<Pos>& Found() const { return Result; }

  Pos Count() const { return N; }
  // Questions answered so far, the checks and "cannot tell" included: the runs.
  Pos Step() const { return static_cast<Pos>(History.size()); }
  // Candidates that may still belong to the set found (never grows).
  Pos CandidatesLeft() const;
  // Questions still to go at most, without "cannot tell", if one responsible
  // candidate more than the answers prove is needed (so it grows when an answer
  // proves a further one); 0 when done.
  Pos EstimatedStepsLeft() const;
  // The candidates among which the next responsible one lies (all of them before
  // the checks); 0 while only F alone is asked, and when done.
  Pos BlockLeft() const;

 private:
  void Restart();
  void Apply(Reply R);
  void Settle();  // concludes finished rounds, then picks the next question
  bool PickSplit();
  bool Skipped(Pos L) const { return SkippedSets.count(SetHash(L)) != 0; }
  std::uint64_t SetHash(Pos L) const { return FoundHash + PrefixHash[L]; }
  void HashPrefixes(Pos From, Pos To);

  Pos N;
  std::vector<Reply> History;
  SearchStatus Status_ = SearchStatus::Running;
  std::vector<Pos> Result;

  // A round: the found-so-far set F and the ordered candidates C, where F with the
  // first L of C is the set asked at split L. F with the first Hi is known present;
  // F with the first Lo known absent (Lo = -1: not even F alone is known absent).
  std::vector<Pos> F;
  std::vector<Pos> C;
  Pos Lo = 0;
  Pos Hi = 0;
  Pos Split = 0;          // the split asked now
  bool Rotated = false;   // the block was reordered since Lo or Hi last moved

  // Sets answered "cannot tell", by an order-free hash (a sum of element hashes).
  std::unordered_set<std::uint64_t> SkippedSets;
  std::uint64_t FoundHash = 0;
  std::vector<std::uint64_t> PrefixHash;  // PrefixHash[L]: hash of the first L of C
};

}  // namespace mirvanta
