#pragma once
// The marks of the selected ranges on both diagrams: a thin bar in the margin
// left of the column, between the current range's stripe and the column, where
// neither diagram draws anything else. Painted after a diagram, they change no
// pixel of it but their own.
#include "BarIndex.h"
#include "core/ComparisonState.h"
#include "platform/qt/Canvas.h"

namespace mirvanta {

inline constexpr TColor kSelectionMark = 0x0080FF;  // orange
inline constexpr TColor kSelectionEndMark = 0x0000A0;  // dark red: the end Shift moves
inline constexpr int kMarkLeft = 11, kMarkRight = 14;  // x 11..13

// Beside the box of every selected range that reaches the canvas rows
// 0 .. Rows - 1 of a schematic painted with PaintBox1Paint(.., Top, Rows): the
// box's 35 rows. Looks at the visible ranges only.
void PaintSchemeSelection(Canvas& Canvas, const ComparisonState& State, Pos Top, int Rows);

// Beside the bars: every row that a selected range's bar covers, and the row
// above and below it, so that a bar of one row gets a mark one sees. Index must
// match State, as for PaintBox2Paint; the work is bounded by the rows (a
// search per row) and a scan of the marks, not by reading the ranges.
void PaintBarSelection(Canvas& Canvas, const ComparisonState& State, const BarIndex& Index);

// The mark of range End, the moving end of a Shift selection, in its own colour over
// the selection's mark: beside its box, and beside its bar with a row more each side.
void PaintSchemeSelectionEnd(Canvas& Canvas, const ComparisonState& State, Pos End, Pos Top, int Rows);
void PaintBarSelectionEnd(Canvas& Canvas, const ComparisonState& State, Pos End, int Rows);

}  // namespace mirvanta
