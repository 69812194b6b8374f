#include "SelectionMarks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DiagramLayout.h"
#include "core/Selection.h"
#include "core/StateFacts.h"

namespace mirvanta {

namespace {

// Any mark set among N, sixty-four at a time.
bool AnySet(const std::uint8_t* Marks, std::size_t N) {
  std::size_t i = 0;
  for (; i + 64 <= N; i += 64) {
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < 64; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, Marks + i + k, 8);
      any |= word;
    }
    if (any) return true;
  }
  for (; i < N; ++i)
    if (Marks[i]) return true;
  return false;
}

// Fills the marked rows run by run; the canvas is left as the diagrams leave it.
void FillRuns(Canvas& C, const std::vector<std::uint8_t>& Rows) {
  C.Brush.Color = kSelectionMark;
  const int n = static_cast<int>(Rows.size());
  for (int y = 0; y < n;) {
    if (!Rows[y]) {
      ++y;
      continue;
    }
    const int from = y;
    while (y < n && Rows[y]) ++y;
    C.FillRect(kMarkLeft, from, kMarkRight, y);
  }
  C.Brush.Color = clWhite;
}

}  // namespace

void PaintSchemeSelection(Canvas& C, const ComparisonState& S, Pos Top, int Rows) {
  if (S.LastRange == -1 || S.SelectedCount == 0 || Rows <= 0) return;
  const Pos first = -Top, last = first + Rows - 1;
  const IndexSpan near = SchemeRangesNear(S, first, last);
  C.Brush.Color = kSelectionMark;
  for (Pos i = near.Begin; i < near.End; ++i) {
    if (!IsSelected(S, i)) continue;
    // Cut to the canvas, so that 64-bit rows never reach its int.
    const Pos top = std::max<Pos>(S.Ranges[i].SchemeTop + Top, -1);
    const Pos bottom = std::min<Pos>(S.Ranges[i].SchemeTop + kBoxSize + Top, Rows + 1);
    if (top < bottom) C.FillRect(kMarkLeft, static_cast<int>(top), kMarkRight, static_cast<int>(bottom));
  }
  C.Brush.Color = clWhite;
}

void PaintBarSelection(Canvas& C, const ComparisonState& S, const BarIndex& Index) {
  if (S.LastRange == -1 || S.SelectedCount == 0) return;
  const int rows = Index.Rows();
  std::vector<std::uint8_t> marked(static_cast<std::size_t>(std::max(rows, 0)), 0);
  const TRange* const b = S.Ranges.data();
  const TRange* const e = b + RangeCount(S);
  if (Index.Ordered()) {
    // Bars in index order: the ranges covering a row are one run of indices,
    // found by two searches; a row is marked when any mark in the run is set.
    const TRange* lo = b;  // moves only down the table as y grows
    for (int y = 0; y < rows; ++y) {
      if (!Index.AnyAppliedAt(y) && !Index.AnyNotAppliedAt(y)) continue;
      lo = std::partition_point(lo, e, [y](const TRange& r) { return r.BarBottom <= y; });
      const TRange* hi = std::partition_point(lo, e, [y](const TRange& r) { return r.BarTop <= y; });
      const Pos from = lo - b;
      const Pos to = std::min<Pos>(hi - b, static_cast<Pos>(S.Selected.size()));
      if (from < to && AnySet(S.Selected.data() + from, static_cast<std::size_t>(to - from)))
        marked[static_cast<std::size_t>(y)] = 1;
    }
  } else {
    // A table FormResize has not ordered yet: every selected range.
    for (Pos i = 0; i <= S.LastRange; ++i) {
      if (!IsSelected(S, i)) continue;
      const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
      for (int y = r.BarTop; y < std::min<int>(r.BarBottom, rows); ++y) marked[static_cast<std::size_t>(y)] = 1;
    }
  }
  // A row more above and below each bar: a bar is often one row high.
  std::vector<std::uint8_t> wide(marked.size() + 1, 0);
  for (std::size_t y = 0; y < marked.size(); ++y)
    if (marked[y]) {
      if (y > 0) wide[y - 1] = 1;
      wide[y] = wide[y + 1] = 1;
    }
  FillRuns(C, wide);
}

void PaintSchemeSelectionEnd(Canvas& C, const ComparisonState& S, Pos End, Pos Top, int Rows) {
  if (End < 0 || End > S.LastRange || !IsSelected(S, End) || Rows <= 0) return;
  const Pos top = std::max<Pos>(S.Ranges[End].SchemeTop + Top, -1);
  const Pos bottom = std::min<Pos>(S.Ranges[End].SchemeTop + kBoxSize + Top, Rows + 1);
  if (top >= bottom) return;
  C.Brush.Color = kSelectionEndMark;
  C.FillRect(kMarkLeft, static_cast<int>(top), kMarkRight, static_cast<int>(bottom));
  C.Brush.Color = clWhite;
}

void PaintBarSelectionEnd(Canvas& C, const ComparisonState& S, Pos End, int Rows) {
  if (End < 0 || End > S.LastRange || !IsSelected(S, End) || Rows <= 0) return;
  const TRange& r = S.Ranges[static_cast<std::size_t>(End)];
  const int top = std::max(0, int{r.BarTop} - 1);
  const int bottom = std::min(Rows, std::max(int{r.BarBottom}, int{r.BarTop} + 1) + 1);
  if (top >= bottom) return;
  C.Brush.Color = kSelectionEndMark;
  C.FillRect(kMarkLeft, top, kMarkRight, bottom);
  C.Brush.Color = clWhite;
}

}  // namespace mirvanta
