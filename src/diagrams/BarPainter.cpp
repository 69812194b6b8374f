#include "BarPainter.h"

#include "DiagramLayout.h"
#include "SchemePainter.h"
#include "platform/NumberText.h"

namespace mirvanta {

namespace {

// Bars of one kind fill one column; rows where any range of that kind has a
// bar are filled, run by run. The same fills as one FillRect a bar.
template <class Has>
void FillBarRuns(Canvas& C, const BarIndex& Index, int X, Has has) {
  const int rows = Index.Rows();
  int y = 0;
  while (y < rows) {
    if (!has(y)) {
      ++y;
      continue;
    }
    const int from = y;
    while (y < rows && has(y)) ++y;
    C.FillRect(X, from, X + 33, y);
  }
}

void DrawLabel(Canvas& C, Pos Index, bool Applied, int Y) {
  C.TextOut(Applied ? 54 : 92, Y, IntToStr(Index + 1));
}

}  // namespace

void PaintBox2Paint(Canvas& C, const ComparisonState& State, int Panel2Height,
                    const BarIndex& Index) {
  if (State.LastRange == -1) return;
  const int d = DrawingHeight(Panel2Height);

  C.Brush.Color = clLime;
  C.Rectangle(15, 8, 50, d + 9);

  C.Brush.Color = clRed;
  FillBarRuns(C, Index, 16, [&](int y) { return Index.AnyAppliedAt(y); });
  FillBarRuns(C, Index, 54, [&](int y) { return Index.AnyNotAppliedAt(y); });

  // Ruler: a tick every twentieth, long ones every tenth, over the bars.
  const int step = d / 20;
  int y = 8;
  C.MoveTo(50, 8);
  C.LineTo(57, 8);
  for (int k = 0; k < 10; ++k) {
    y += step;
    C.MoveTo(47, y);
    C.LineTo(52, y);
    y += step;
    C.MoveTo(42, y);
    C.LineTo(57, y);
  }
  C.MoveTo(33, 10 * step + 8);
  C.LineTo(66, 10 * step + 8);

  // Numbers: of the ranges whose numbers share a row and a side, the highest
  // index covers the others whole (same place, at least as wide), so only it
  // is drawn; in index order, so the later ones stay on top as before.
  C.Brush.Color = clWhite;
  C.Font.Color = clMaroon;
  if (Index.Ordered()) {
    for (const BarIndex::Label& l : Index.Labels()) {
      const Pos top = l.End - 1;
      const bool topApplied = Index.Applied(top);
      const bool mixed = l.Applied != 0 && l.Applied != l.End - l.First;
      if (mixed) {
        const Pos other = Index.LastWith(l.First, top, !topApplied);
        if (other >= 0) DrawLabel(C, other, !topApplied, l.Y);
      }
      DrawLabel(C, top, topApplied, l.Y);
    }
  } else {
    // Bars out of order (a table not yet through FormResize): every number.
    for (Pos i = 0; i <= State.LastRange; ++i) {
      const TRange& r = State.Ranges[i];
      DrawLabel(C, i, r.Applied, LabelRow(r));
    }
  }

  if (State.CurrentRange >= 0 && State.CurrentRange <= State.LastRange) {
    const TRange& r = State.Ranges[State.CurrentRange];
    C.Pen.Color = kStripe;
    C.Pen.Width = 5;
    C.MoveTo(7, r.BarTop);
    C.LineTo(7, r.BarBottom);
  }
  C.Pen.Color = clBlack;
  C.Pen.Width = 1;
}

}  // namespace mirvanta
