/*
 * Maps the guided search's candidate numbers to range indices and builds each step's
 * one-entry-a-range applied flags from a fixed context.
 */
#include "search/CandidateMap.h"

#include <algorithm>
#include <utility>

namespace mirvanta {

CandidateMap::CandidateMap(std::vector<Pos> Candidates, std::vector<std::uint8_t> Context_)
    : Cands(std::move(Candidates)), Context(std::move(Context_)) {
  // Clearing the candidates' entries lets Wanted start with no candidate applied; at() throws
  // std::out_of_range for a candidate past the context.
  for (Pos r : Cands) Context.at(static_cast<std::size_t>(r)) = 0;
}

std::vector<Pos> CandidateMap::RangesOf(const std::vector<Pos>& Subset) const {
  std::vector<Pos> ranges;
  ranges.reserve(Subset.size());
  for (Pos c : Subset) ranges.push_back(Cands.at(static_cast<std::size_t>(c)));
  return ranges;
}

std::vector<Pos> CandidateMap::RangesNotIn(const std::vector<Pos>& Subset) const {
  std::vector<std::uint8_t> taken(Cands.size(), 0);
  // at() throws for a candidate number not below Count; a number given twice marks its candidate
  // once.
  for (Pos c : Subset) taken.at(static_cast<std::size_t>(c)) = 1;
  std::vector<Pos> rest;
  for (std::size_t c = 0; c < Cands.size(); ++c)
    if (!taken[c]) rest.push_back(Cands[c]);
  return rest;
}

std::vector<std::uint8_t> CandidateMap::Wanted(const std::vector<Pos>& Subset) const {
  std::vector<std::uint8_t> wanted = Context;
  for (Pos r : RangesOf(Subset)) wanted[static_cast<std::size_t>(r)] = 1;
  return wanted;
}

}  // namespace mirvanta
