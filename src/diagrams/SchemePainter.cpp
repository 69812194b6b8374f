#include "SchemePainter.h"

#include <algorithm>

#include "DiagramLayout.h"
#include "platform/NumberText.h"
#include "core/StateFacts.h"

namespace mirvanta {

void DrawNumber(Canvas& Canvas, const ComparisonState& State, int X, int Y, Pos Value) {
  Canvas.TextOut(X, Y, State.ShowHex ? IntToHex(Value, 1) : IntToStr(Value));
}

void PaintBox1Paint(Canvas& C, const ComparisonState& State, Pos Height, Pos Top, int Rows) {
  if (State.LastRange == -1) return;
  const Pos first = -Top, last = first + Rows - 1;  // the box's rows on the canvas
  // Box rows near the canvas become canvas rows; anything farther is left out,
  // so 64-bit rows never reach the canvas's int.
  auto row = [Top](Pos y) { return static_cast<int>(y + Top); };

  // Column, cut to the canvas with its outline rows moved just outside it.
  C.Brush.Color = clLime;
  const Pos colTop = std::max<Pos>(8, first - 2), colBottom = std::min<Pos>(Height - 7, last + 3);
  if (colTop < colBottom) C.Rectangle(15, row(colTop), 50, row(colBottom));

  const IndexSpan near = SchemeRangesNear(State, first, last);
  const std::vector<TRange>& ranges = State.Ranges;
  for (Pos i = near.Begin; i < near.End; ++i) {
    const TRange& r = ranges[i];
    const int x = r.Applied ? 15 : 54, y = row(r.SchemeTop);
    C.Brush.Color = clRed;
    C.Rectangle(x, y, x + 35, y + 35);
    C.Font.Color = clMaroon;
    C.Font.Name = "Estrangelo Edessa";
    C.TextOut(x + 4, y + 4, IntToStr(i + 1));
    C.Font.Color = clBlack;
    C.Brush.Color = clWhite;
    C.Font.Name = "Courier";
    DrawNumber(C, State, x + 39, y - 1, r.Start);
    DrawNumber(C, State, x + 39, y + 23, r.Bytes().End() - 1);
    C.Brush.Color = kLengthBack;
    DrawNumber(C, State, x + 55, y + 11, r.Length);
  }

  // Gap figures, after all boxes, on a running row that starts above the
  // first box and steps by the pitch: the figure after range i stands at gap(i).
  C.Brush.Color = kGapBack;
  const Pos gap0 = ranges[0].Start != 0 ? 19 : -15;
  auto gap = [gap0](Pos i) { return gap0 + kSchemePitch * (i + 1); };
  if (near.Begin == 0 && ranges[0].Start != 0) DrawNumber(C, State, 109, row(19), ranges[0].Start);
  const Pos gapsEnd = std::min(near.End, State.LastRange);
  for (Pos i = near.Begin; i < gapsEnd; ++i) {
    const TRange& r = ranges[i];
    DrawNumber(C, State, 109, row(gap(i)), ranges[i + 1].Start - r.Bytes().End());
  }
  const TRange& lastRange = ranges[State.LastRange];
  if (near.End == RangeCount(State) && lastRange.Bytes().End() != State.FileLength)
    DrawNumber(C, State, 109, row(gap(State.LastRange)),
               State.FileLength - lastRange.Bytes().End());

  // Selection stripe.
  if (State.CurrentRange >= near.Begin && State.CurrentRange < near.End) {
    const int s = row(ranges[State.CurrentRange].SchemeTop);
    C.Pen.Color = kStripe;
    C.Pen.Width = 5;
    C.MoveTo(7, s);
    C.LineTo(7, s + 36);
  }

  C.Brush.Color = clWhite;
  C.Pen.Color = clBlack;
  C.Pen.Width = 1;
}

}  // namespace mirvanta
