#pragma once
// What follows from the comparison state, worked out here and nowhere else: the
// files' lengths at the opening and the ranges loaded. Drivers read these instead of
// deriving their own from SizeDelta or LastRange.
#include <span>

#include "core/ComparisonState.h"

namespace mirvanta {

// Each file's length before the opening extended it (FileLength when it did not).
Pos File1LengthAtOpening(const ComparisonState& S);
Pos File2LengthAtOpening(const ComparisonState& S);

// The ranges of the loaded pair, LastRange + 1 of them: none when nothing is loaded
// or while a scan is still finding them.
Pos RangeCount(const ComparisonState& S);
std::span<const TRange> LoadedRanges(const ComparisonState& S);
std::span<TRange> LoadedRanges(ComparisonState& S);

}  // namespace mirvanta
