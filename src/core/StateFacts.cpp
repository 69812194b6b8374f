/*
 * Derives facts from the comparison state: each file's length at the opening from FileLength and
 * SizeDelta, and the loaded range count from LastRange, bounded by the table's size.
 */
#include "core/StateFacts.h"

#include <algorithm>

namespace mirvanta {

Pos File1LengthAtOpening(const ComparisonState& S) {
  // With FileLength 100 and SizeDelta -20, file 1 was 80 bytes; file 2 stays 100.
  return S.SizeDelta < 0 ? S.FileLength + S.SizeDelta : S.FileLength;
}

Pos File2LengthAtOpening(const ComparisonState& S) {
  return S.SizeDelta > 0 ? S.FileLength - S.SizeDelta : S.FileLength;
}

Pos RangeCount(const ComparisonState& S) {
  // LastRange -1 gives 0 ranges, and a LastRange past the table's end gives Ranges.size().
  return std::clamp<Pos>(S.LastRange + 1, 0, static_cast<Pos>(S.Ranges.size()));
}

std::span<const TRange> LoadedRanges(const ComparisonState& S) {
  return {S.Ranges.data(), static_cast<std::size_t>(RangeCount(S))};
}

std::span<TRange> LoadedRanges(ComparisonState& S) {
  return {S.Ranges.data(), static_cast<std::size_t>(RangeCount(S))};
}

}  // namespace mirvanta
