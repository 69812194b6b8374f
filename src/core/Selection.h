#pragma once
// Range selections: a mark per range with its count kept as the marks change,
// the count of applied ranges, and the commands that apply or restore the
// selected ranges. A table with tens of millions of ranges stays cheap: a mark
// changes in constant time, and only commands over the whole table pass over it.

#include "core/ComparisonState.h"

namespace mirvanta {

// Nothing selected, one mark for every range of the table. For a pair just
// loaded or let go.
void ResetSelection(ComparisonState&);

// Inline: the bar diagram's marks may ask it for every range of the table.
inline bool IsSelected(const ComparisonState& S, Pos Index) {
  return Index >= 0 && Index < static_cast<Pos>(S.Selected.size()) && Index <= S.LastRange &&
         S.Selected[static_cast<std::size_t>(Index)] != 0;
}
void SetSelected(ComparisonState&, Pos Index, bool Selected);
void ClearSelection(ComparisonState&);
// Exactly the ranges From..To (either order, both included) become the selection.
void SelectSpan(ComparisonState&, Pos From, Pos To);
void SelectAll(ComparisonState&);
// Exactly the applied ranges become the selection.
void SelectApplied(ComparisonState&);

// The selected ranges' indices, ascending; every range's when none is selected (what
// a search runs over).
std::vector<Pos> SelectedRangesOrAll(const ComparisonState&);
// One entry a range: 1 for each range not selected (what "all but the selected" takes).
std::vector<std::uint8_t> UnselectedRanges(const ComparisonState&);

// The count of applied ranges: kept by every flip, so counted afresh (one pass
// over the table) only for a table no flip has counted yet.
Pos CountApplied(ComparisonState&);

// The selected ranges applied, or restored; the others stay as they are. Written
// through ApplyRangeSet: a failure stops the command at that range.
void ApplySelection(ComparisonState&);
void RestoreSelection(ComparisonState&);

}  // namespace mirvanta
