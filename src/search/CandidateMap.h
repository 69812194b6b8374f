#pragma once
// The guided search's candidates as ranges of the table, for both of its drivers (the
// search window and --bisect): candidate i is range Ranges()[i], and every range that is
// not a candidate keeps the state its context gives it at every step.
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace mirvanta {

class CandidateMap {
 public:
  CandidateMap() = default;
  // Candidates: range indices, ascending. Context: one entry a range, non-zero for one
  // applied at every step; the candidates' own entries count as not applied.
  CandidateMap(std::vector<Pos> Candidates, std::vector<std::uint8_t> Context);

  Pos Count() const { return static_cast<Pos>(Cands.size()); }
  const std::vector<Pos>& Ranges() const { return Cands; }
  // The ranges of the candidates in Subset (ascending candidates give ascending ranges).
  std::vector<Pos> RangesOf(const std::vector<Pos>& Subset) const;
  // The ranges of the candidates not in Subset (ascending), in order.
  std::vector<Pos> RangesNotIn(const std::vector<Pos>& Subset) const;
  // One entry a range: the context, with the candidates of Subset applied and the other
  // candidates not.
  std::vector<std::uint8_t> Wanted(const std::vector<Pos>& Subset) const;

 private:
  std::vector<Pos> Cands;
  std::vector<std::uint8_t> Context;
};

}  // namespace mirvanta
