/*
 * Keeps one byte mark per loaded range, with SelectedCount kept in step and SelectionChanges
 * bumped on each change that takes effect. Every command that changes marks first calls FitMarks,
 * so marks sized for another table are dropped before use. ApplySelection and RestoreSelection
 * build a wanted Applied flag per range and hand it to ApplyRangeSet. CountApplied caches its
 * count and counts again only when AppliedCountAt differs from AppliedChanges.
 */
#include "core/Selection.h"

#include <algorithm>

#include "core/core.h"
#include "platform/RangeError.h"

namespace mirvanta {

namespace {

// Marks left from another table (a pair loaded some other way) count as none.
void FitMarks(ComparisonState& S) {
  const auto n = static_cast<std::size_t>(RangeCount(S));
  // Marks are kept only when their size matches exactly: 5 marks for an 8-range table become 8
  // clear marks with count 0, and SelectionChanges is not bumped here.
  if (S.Selected.size() == n) return;
  S.Selected.assign(n, 0);
  S.SelectedCount = 0;
}

void Changed(ComparisonState& S) { ++S.SelectionChanges; }

void SetSelectedApplied(ComparisonState& S, bool Applied) {
  FitMarks(S);
  const Pos n = RangeCount(S);
  std::vector<std::uint8_t> wanted(static_cast<std::size_t>(n));
  for (Pos i = 0; i < n; ++i)
    wanted[i] = S.Selected[i] ? Applied : S.Ranges[static_cast<std::size_t>(i)].Applied;
  ApplyRangeSet(S, wanted);
}

}  // namespace

void ResetSelection(ComparisonState& S) {
  S.Selected.assign(static_cast<std::size_t>(RangeCount(S)), 0);
  S.SelectedCount = 0;
  Changed(S);
}

void SetSelected(ComparisonState& S, Pos Index, bool Selected) {
  FitMarks(S);
  if (Index < 0 || Index >= RangeCount(S)) throw ERangeError();
  std::uint8_t& mark = S.Selected[static_cast<std::size_t>(Index)];
  // Setting a mark to what it already is changes nothing, so the count and SelectionChanges stay
  // put.
  if ((mark != 0) == Selected) return;
  mark = Selected;
  S.SelectedCount += Selected ? 1 : -1;
  Changed(S);
}

void ClearSelection(ComparisonState& S) {
  FitMarks(S);
  if (S.SelectedCount == 0) return;
  std::fill(S.Selected.begin(), S.Selected.end(), 0);
  S.SelectedCount = 0;
  Changed(S);
}

void SelectSpan(ComparisonState& S, Pos From, Pos To) {
  FitMarks(S);
  if (From > To) std::swap(From, To);
  if (From < 0 || To >= RangeCount(S)) throw ERangeError();
  if (S.SelectedCount > 0) std::fill(S.Selected.begin(), S.Selected.end(), 0);
  std::fill(S.Selected.begin() + From, S.Selected.begin() + To + 1, 1);
  // SelectSpan(S, 7, 3) swaps to 3..7, marks five ranges and sets the count to 5.
  S.SelectedCount = To - From + 1;
  Changed(S);
}

void SelectAll(ComparisonState& S) {
  FitMarks(S);
  std::fill(S.Selected.begin(), S.Selected.end(), 1);
  S.SelectedCount = RangeCount(S);
  Changed(S);
}

void SelectApplied(ComparisonState& S) {
  FitMarks(S);
  const Pos n = RangeCount(S);
  Pos count = 0;
  for (Pos i = 0; i < n; ++i) {
    const bool applied = S.Ranges[static_cast<std::size_t>(i)].Applied;
    S.Selected[static_cast<std::size_t>(i)] = applied;
    count += applied;
  }
  S.SelectedCount = count;
  Changed(S);
  // The pass has counted the applied ranges as well.
  S.AppliedCount = count;
  // Stamping with AppliedChanges lets CountApplied return this count without another pass.
  S.AppliedCountAt = S.AppliedChanges;
}

std::vector<Pos> SelectedRangesOrAll(const ComparisonState& S) {
  std::vector<Pos> ranges;
  for (Pos i = 0; i < RangeCount(S); ++i)
    if (S.SelectedCount == 0 || IsSelected(S, i)) ranges.push_back(i);
  return ranges;
}

std::vector<std::uint8_t> UnselectedRanges(const ComparisonState& S) {
  std::vector<std::uint8_t> unselected(static_cast<std::size_t>(RangeCount(S)));
  for (Pos i = 0; i < RangeCount(S); ++i) unselected[static_cast<std::size_t>(i)] = !IsSelected(S, i);
  return unselected;
}

Pos CountApplied(ComparisonState& S) {
  // SetApplied keeps the count through every flip; a table it has not counted yet
  // (or one set up by hand) is counted once.
  if (S.AppliedCountAt == S.AppliedChanges) return S.AppliedCount;
  S.AppliedCount = std::count_if(S.Ranges.begin(), S.Ranges.begin() + RangeCount(S),
                                 [](const TRange& r) { return r.Applied; });
  S.AppliedCountAt = S.AppliedChanges;
  return S.AppliedCount;
}

void ApplySelection(ComparisonState& S) { SetSelectedApplied(S, true); }
void RestoreSelection(ComparisonState& S) { SetSelectedApplied(S, false); }

}  // namespace mirvanta
