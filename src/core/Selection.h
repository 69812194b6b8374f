#pragma once
// Range selections: a mark per range with its count kept as the marks change,
// the count of applied ranges, and the commands that apply or restore the
// selected ranges. A table with tens of millions of ranges stays cheap: a mark
// changes in constant time, and only commands over the whole table pass over it.
#include <cstdint>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

// Nothing selected, one mark for every range of the table; the applied ranges
// counted afresh. For a pair just loaded or let go.
void ResetSelection(ComparisonState&);

bool IsSelected(const ComparisonState&, Pos Index);
void SetSelected(ComparisonState&, Pos Index, bool Selected);
void ClearSelection(ComparisonState&);
// Exactly the ranges From..To (either order, both included) become the selection.
void SelectSpan(ComparisonState&, Pos From, Pos To);
void SelectAll(ComparisonState&);
// Exactly the applied ranges become the selection.
void SelectApplied(ComparisonState&);

// The count of applied ranges. Nothing to do when no flag flipped since the last
// call; one step when the one flip since then was range Toggled's; otherwise one
// pass over the table.
Pos CountApplied(ComparisonState&, Pos Toggled = -1);

// Brings every range to the state Wanted names for it (1 = applied), toggling in
// index order only the ranges that differ. Wanted holds one entry a range. The
// one place the selection commands write file 1; a failure stops it at that
// range, as in the bulk commands.
void ApplyWanted(ComparisonState&, const std::vector<std::uint8_t>& Wanted);
// The selected ranges applied, or restored; the others stay as they are.
void ApplySelection(ComparisonState&);
void RestoreSelection(ComparisonState&);

}  // namespace mirvanta
