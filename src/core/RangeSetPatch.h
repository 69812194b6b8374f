#pragma once
// A patch of a chosen set of ranges, made without writing to file 1: its source is
// file 1 as it was at the opening, its target that file with file 2's bytes of the
// chosen ranges. The window's "all but these" and --patch --ranges / --exclude.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/ByteSource.h"
#include "core/ComparisonState.h"
#include "core/StateFacts.h"
#include "patches/Patches.h"

namespace mirvanta {

// The length of file 1 with the ranges Kept says are applied. The zero extension made
// only for the comparison is not part of it: when file 2 is longer, file 1's original
// length unless a kept range reaches past it, then file 2's (file 1 as it stands on
// disk: zero bytes of file 2 that equal the extension belong to no range). When file 2
// is shorter, its length only when ranges lie past its end and all of them are kept.
Pos LengthWithRanges(const ComparisonState& S, const std::function<bool(const TRange&)>& Kept);

// With a patch as file 2, a patch taken out of the pair is for the base that patch was
// made for (past the copier's header it was applied past) and carries its metadata, so
// that it applies wherever that one did; any other pair's input is returned as it is.
PatchInput ForPatchBroughtIn(const ComparisonState& S, PatchInput In);

// The patch from file 1 as it was at the opening to Target's first TargetLength bytes,
// which differ from it only over Spans, through ForPatchBroughtIn.
PatchInput PatchFromOpening(const ComparisonState& S, std::vector<ByteRange> Spans, Pos TargetLength,
                            std::shared_ptr<const ByteSource> Target);

// The length of file 1 with what was kept: LengthWithRanges with a range kept when it
// is applied or torn.
Pos KeptLength(const ComparisonState& S);

// The patch of the ranges the user applied. Source: file 1 as it was at the opening.
// Target: file 1 now, at KeptLength. Spans: the applied (or torn) ranges. With a patch
// as file 2: both files past the header that patch was applied past, and its metadata.
// Both readers read file 1 by position, so they may run on two threads at once. The
// input refers to S, which must stay loaded while it is used.
PatchInput AppliedRangesPatch(const ComparisonState& S);

// Source: file 1 as it was at the opening. Target: that file with file 2's bytes over
// the ranges whose entry in Chosen is non-zero (one entry a range; missing: not
// chosen), at LengthWithRanges. Reads through the pair's handles: S must stay loaded,
// and no range may change meanwhile.
PatchInput RangeSetPatch(const ComparisonState& S, std::vector<std::uint8_t> Chosen);

}  // namespace mirvanta
